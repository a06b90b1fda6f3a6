/*
 * Draws rewards from case lists held in memory and records the outcome in the profile store, which
 * is the lasting record of openings left, cars owned and bonuses paid. Awake turns configured car
 * names into identities and squares up the parallel lists; Start then relies on those identities
 * to drop owned cars and refresh labels and buttons. The car cases share openCarCase, working on a
 * CarCase row that refers to the panel's own lists. Every opening follows one order: refuse, spend
 * keys, give the reward, store the new count. CarInd links a draw to the presentation that
 * StartAnim plays later.
 */
#include "rewards/GiftSystem.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "garage/CameraAnimSystem.h"
#include "garage/KX_MainMenuHandler.h"
#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "profile/KX_API.h"
#include "profile/admanager.h"
#include "profile/keys.h"
#include "rewards/reward_texts.h"

namespace game {

namespace {

// The object with this tag carries both the advertisement manager and the purchase presentation;
// it is looked up on waking and again when a presentation is due.
constexpr const char* kScriptsTag = "Scripts";
// The slider shows the watched count modulo this number, so it runs through 0, 1 and 2 and then
// starts again.
constexpr int kTripleAdCycle = 3;
// The four car cases, as carCase() numbers them.
enum { kRU, kRandom, kGER, kPremium };

// Widgets are optional on this panel, so a missing label is skipped and the rest of an opening
// still goes through.
void setText(platform::Text* t, const std::string& s) {
  if (t) t->setText(s);
}

// Expects a resolved identity, not a configured name such as "@cars/sedan". A car with no stored
// key reads as 0, and only the exact value 1 counts as owned.
bool ownedByName(platform::ProfileStore& store, const std::string& identity) { return store.GetInt(ownedKey(identity), 0) == 1; }

}  // namespace

// One car case's row of settings: the lists, where the drawn car shows, its keys and controls.
struct GiftSystem::CarCase {
  // Used in log messages only; it plays no part in the stored keys.
  const char* name;
  std::string_view limitKey;
  // Set to 1 once the case has run out of cars to give, which closes it even if openings are left.
  std::string_view endedKey;
  // A copy of the configured limit, whereas the lists below are references: removing a row through
  // a CarCase changes the panel's own vectors.
  int limit;
  std::vector<std::string>& cars;
  std::vector<platform::Picture>& flags;
  std::vector<std::string>& types;
  std::vector<platform::Picture>& logos;
  std::vector<platform::Picture>& pictures;
  // These pointers come from the panel's references and may be null, so each use checks first or
  // goes through a helper that does.
  platform::Image* flagImg;
  platform::Text* typeTxt;
  platform::Image* logoImg;
  platform::Image* carImg;
  platform::Text* nameTxt;
  platform::GameObject* anim;
  platform::Text* label;
  platform::Button* button;

  // A row goes from all five lists at once.
  void removeAt(size_t i) {
    // The index must be valid in all five lists, which holds once checkCaseLists has cut them to
    // one length. The cast is there because iterator offsets are signed.
    const auto at = static_cast<std::ptrdiff_t>(i);
    cars.erase(cars.begin() + at);
    flags.erase(flags.begin() + at);
    types.erase(types.begin() + at);
    logos.erase(logos.begin() + at);
    pictures.erase(pictures.begin() + at);
  }
};

// Builds the row afresh on each call. The values are matched to the fields by position, so a
// change in the order of CarCase's fields must be made in all four rows. Any number other than the
// first three gives the premium case.
GiftSystem::CarCase GiftSystem::carCase(int which) {
  switch (which) {
    case kRU:
      return {"RU", kRUCaseLimits, kRuCaseEnded, RuLimitInt, RUCars, RUCarsFlag, RUCarsType, RUCarsLogo, RUCarsImageITSELF,
              RUCarFlagImg, RUCarTypeTxt, RUCarLogoImg, RUCarItselfImg, RUCarNameTxt, RUCaseAnim, RUSLimit, RuCaseGO};
    case kRandom:
      return {"random", kRandomCaseLimits, kRNDCaseEnded, RandomLimitInt, RandomCars, RandomCarsFlag, RandomCarsType,
              RandomCarsLogo, RandomCarsImageITSELF, RandomCarFlagImg, RandomCarTypeTxt, RandomCarLogoImg, RandomCarItselfImg, RandomCarNameTxt,
              RandomCaseAnim, RandomLimit, RNDCaseGO};
    case kGER:
      return {"GER", kGECaseLimits, kGERCaseEnded, GerLimitInt, GECars, GECarsFlag, GECarsType, GECarsLogo, GECarsImageITSELF,
              GECarFlagImg, GECarTypeTxt, GECarLogoImg, GECarItselfImg, GECarNameTxt, GECaseAnim, GERLimit, GERCaseGO};
    default:
      return {"premium", kPRECaseLimits, kPRECaseEnded, PreLimitInt, PRECars, PRECarsFlag, PRECarsType, PRECarsLogo,
              PRECarsImageITSELF, PRECarFlagImg, PRECarTypeTxt, PRECarLogoImg, PRECarItselfImg, PRECarNameTxt, PRECaseAnim, PRELimit, PRECaseGO};
  }
}

GiftSystem::~GiftSystem() = default;

void GiftSystem::Awake() {
  // Comes first so that the check for a missing advertisement manager at the end judges the value
  // after the garage's has been tried.
  takeGarageSettings();
  // The catalogue supplies identities directly, so a list filled from it needs no resolving, while
  // a configured list holds names that do.
  if (AllCars.empty()) {
    for (const platform::VehicleEntry& e : world().service<platform::VehicleCatalogue>().cars) AllCars.push_back(e.playerCar.identity());
  } else {
    resolveCars(AllCars, "AllCars");
  }
  checkCaseLists();
  if (!ad) world().log().error("GiftSystem on '" + gameObject().path() + "': 'ad' is not set; advertisement buttons do nothing");
}

// Fills only references that are still empty, so anything configured on the panel wins over the
// garage's. When the tagged object or the garage is absent, the reference stays empty and its
// users skip it.
void GiftSystem::takeGarageSettings() {
  // A panel made from a template cannot name objects elsewhere in the scene:
  // what it leaves empty is the garage's own (advertisements, alert, music).
  platform::GameObject* scripts = world().findWithTag(kScriptsTag);
  if (!ad && scripts) ad = scripts->getComponent<admanager>();
  if (!BGSound && scripts)
    if (auto* presentation = scripts->getComponent<CameraAnimSystem>()) BGSound = presentation->BGsound;
  if (KX_MainMenuHandler* garage = KX_MainMenuHandler::Instance()) {
    if (!AlertText) AlertText = garage->Alert;
    if (!KeysHint) KeysHint = garage->KeysNCash;
  }
}

void GiftSystem::showReveal(platform::GameObject* anim) {
  setActive(Screens, true);
  setActive(anim, true);
  setActive(BGSound, false);
  // The hint sits later on the canvas than the cases and would cover the
  // reveal's top; once a case is opened it has said what it had to say.
  setActive(KeysHint, false);
}

// Rewrites each entry in place and never shortens the list. An entry that can't be resolved
// becomes an empty string, which keeps the later entries at their index: the case lists still line
// up with their pictures, and AllCars keeps its catalogue order.
void GiftSystem::resolveCars(std::vector<std::string>& cars, const char* list) {
  const auto& catalogue = world().service<platform::VehicleCatalogue>().cars;
  for (std::string& car : cars) {
    std::string identity;
    // A leading '@' marks a catalogue template: "@cars/sedan" is compared as "cars/sedan" with
    // each template name, and the last match is kept. Other text is looked up as a scene object,
    // and an empty entry skips the lookup and is logged like any other unresolved name.
    if (car.starts_with('@')) {
      const std::string_view name = std::string_view(car).substr(1);
      for (const platform::VehicleEntry& e : catalogue)
        if (e.playerCar.templateName() == name) identity = e.playerCar.identity();
    } else if (platform::GameObject* object = car.empty() ? nullptr : world().find(car, true)) {
      identity = object->name();
    }
    if (identity.empty())
      world().log().error(std::string("GiftSystem: ") + list + " names '" + car + "', which is no catalogue car or object; it is left out");
    car = std::move(identity);
  }
}

// The order matters here: names are resolved first, then lists are cut to a common length, and
// only then are holes removed, because removeAt needs its index to exist in all five lists.
void GiftSystem::checkCaseLists() {
  const char* lists[] = {"RUCars", "RandomCars", "GECars", "PRECars"};
  // The list names are indexed by the case number, so they must stay in the order of the enum.
  for (int which = kRU; which <= kPremium; ++which) resolveCars(carCase(which).cars, lists[which]);
  resolveCars(AllCaseCars, "AllCaseCars");
  // The five lists of a car case go together; a list that is short would
  // show another car's pictures, so the case keeps only the complete rows.
  for (int which = kRU; which <= kPremium; ++which) {
    CarCase c = carCase(which);
    // With four cars, three flags and four of everything else, n is 3: rows 0 to 2 are kept and
    // the fourth car can't be drawn.
    const size_t n = std::min({c.cars.size(), c.flags.size(), c.types.size(), c.logos.size(), c.pictures.size()});
    if (n == c.cars.size() && n == c.flags.size() && n == c.types.size() && n == c.logos.size() && n == c.pictures.size())
      continue;
    world().log().error(std::string("GiftSystem: the ") + c.name + " case's lists differ in length; it keeps its first " +
                        std::to_string(n) + " cars");
    c.cars.resize(n);
    c.flags.resize(n);
    c.types.resize(n);
    c.logos.resize(n);
    c.pictures.resize(n);
  }
  // A car that was not found leaves a hole in a list; it can never be drawn.
  for (int which = kRU; which <= kPremium; ++which) {
    CarCase c = carCase(which);
    // Walks backwards so that a removal shifts only rows already visited. With three rows, i takes
    // 2, 1 and 0; with none, the test fails before any row is read.
    for (size_t i = c.cars.size(); i-- > 0;)
      if (c.cars[i].empty()) c.removeAt(i);
  }
  std::erase_if(AllCaseCars, [](const std::string& car) { return car.empty(); });
}

// Runs after Awake, so the lists already hold the identities that the ownership check compares
// with the store.
void GiftSystem::Start() { UpdateData(); }

// Subscribes first and then refreshes once by hand, because keys may have changed while the panel
// was disabled and no callback was registered.
void GiftSystem::OnEnable() {
  keysChanged_ = refreshOnChange(KX_API::OnPlayerKeysChanged, *this, &GiftSystem::UpdateKeysText);
  UpdateKeysText();
}

// The callback is bound to this object, so it is removed whenever the panel is disabled. The
// stored handle is what identifies it, and it goes back to 0 once used.
void GiftSystem::OnDisable() {
  KX_API::OnPlayerKeysChanged.remove(keysChanged_);
  keysChanged_ = 0;
}

// Refresh -----------------------------------------------------------------------

void GiftSystem::UpdateData() {
  UpdateKeysText();
  UpdateLimits();
  UpdateCasesGO();
  UpdateCarsOwning();
  // The second modulo keeps the slider in 0 to 2 even for a negative stored count: 4 gives 1,
  // while -1 gives -1, then 2 after adding 3.
  const int watched = world().store().GetInt(kAdsWatched3, 0);
  if (SliderKeys3) SliderKeys3->setValue(static_cast<float>((watched % kTripleAdCycle + kTripleAdCycle) % kTripleAdCycle));
  // A badge stays only beside a page whose bonus is still to be paid.
  const std::pair<std::string_view, platform::GameObject*> badges[] = {
      {kInsta, InstaPrize}, {kTelegram, TGPrize}, {kTiktok, TikTokPrize}, {kYou, YoutubePrize}};
  // Badges are only ever hidden here, and any non-zero stored value counts as paid.
  for (const auto& [key, badge] : badges)
    if (world().store().GetInt(key, 0) != 0) setActive(badge, false);
}

// The upper bound is raised to at least 0, so a negative configured limit gives the empty range 0
// to 0 instead of one whose top lies below its bottom.
int GiftSystem::readLimit(std::string_view key, int limit) {
  return readStoredCount(world().store(), world().log(), key, limit, 0, std::max(limit, 0), "GiftSystem");
}

void GiftSystem::UpdateKeysText() { setText(KeysTxt, std::to_string(KX_API::GetKeys())); }

// Labels show the count as read back through readLimit, so they agree with what an opening would
// be allowed to do.
void GiftSystem::UpdateLimits() {
  setText(GoldLimit, limitLabel(readLimit(kGoldLimit, GoldLimitInt), GoldLimitInt));
  for (int which = kRU; which <= kPremium; ++which) {
    CarCase c = carCase(which);
    setText(c.label, limitLabel(readLimit(c.limitKey, c.limit), c.limit));
  }
  setText(AllLimit, limitLabel(readLimit(kAllCaseLimits, AllLimitInt), AllLimitInt));
}

// Buttons are only switched off in this method, never back on. It reads the store, so a new count
// or ended flag must be written before it is called.
void GiftSystem::UpdateCasesGO() {
  auto& store = world().store();
  auto closeIf = [](platform::Button* b, bool closed) {
    if (b && closed) b->setInteractable(false);
  };
  closeIf(CashCaseGO, readLimit(kGoldLimit, GoldLimitInt) == 0);
  for (int which = kRU; which <= kPremium; ++which) {
    CarCase c = carCase(which);
    // Either reason is enough: no openings left, or a case that was found to have no cars left.
    closeIf(c.button, readLimit(c.limitKey, c.limit) == 0 || store.GetInt(c.endedKey, 0) == 1);
  }
  closeIf(AllCaseGO, readLimit(kAllCaseLimits, AllLimitInt) == 0);
}

void GiftSystem::UpdateCarsOwning() {
  // Every owned car leaves every list, duplicates included, so no case can give it again.
  auto& store = world().store();
  auto owned = [&](const std::string& car) { return ownedByName(store, car); };
  // Only the lists in memory shrink; the store is left as it is, so calling this repeatedly is
  // harmless. The backward walk keeps unvisited indices valid while rows are removed.
  for (int which : {kRandom, kRU, kGER, kPremium}) {
    CarCase c = carCase(which);
    for (size_t i = c.cars.size(); i-- > 0;)
      if (owned(c.cars[i])) c.removeAt(i);
  }
  std::erase_if(AllCaseCars, owned);
}

// Each opening calls this before its checks, so the screen of an earlier case goes away even when
// the new press is refused.
void GiftSystem::DisableAllAnims() {
  for (platform::GameObject* anim : {GoldAnim, RUCaseAnim, RandomCaseAnim, GECaseAnim, PRECaseAnim, AllCaseAnim}) setActive(anim, false);
}

void GiftSystem::showAlert(const std::string& text) {
  if (!AlertText) return;
  AlertText->SetActive(true);
  setText(AlertText->getComponentInChildren<platform::Text>(true), text);
}

// The flag is the wanted state of the sound, not of the muting: true switches the music object on
// and false switches it off.
void GiftSystem::MuteBGSounds(bool i) { setActive(BGSound, i); }

// Cases ---------------------------------------------------------------------------

void GiftSystem::onCaseRU(int price) { openCarCase(kRU, price); }
void GiftSystem::onRandomCase(int price) { openCarCase(kRandom, price); }
void GiftSystem::onCaseGER(int price) { openCarCase(kGER, price); }
void GiftSystem::onCasePremium(int price) { openCarCase(kPremium, price); }

// All refusals come before the keys are spent, and the spending comes before anything is given, so
// a refused press costs nothing and an unpaid one yields nothing.
void GiftSystem::openCarCase(int which, int price) {
  CarCase c = carCase(which);
  DisableAllAnims();
  // The price comes from the button. A negative one would pass the comparison with the player's
  // keys below, so it is turned away on its own.
  if (price < 0) {
    world().log().error(std::string("GiftSystem: the ") + c.name + " case's price " + std::to_string(price) + " is negative; not opened");
    return;
  }
  auto& store = world().store();
  const int keys = KX_API::GetKeys();
  const int left = readLimit(c.limitKey, c.limit);
  // Having exactly the price is enough: 5 keys open a case that costs 5.
  if (keys < price || left <= 0) return;

  // A car bought since the last draw must not be drawn again.
  UpdateCarsOwning();
  // The row refers to the panel's lists, so this sees the result of the removal just above. An
  // empty case is marked as ended before the buttons are refreshed, since the refresh reads that
  // mark.
  if (c.cars.empty()) {
    showAlert(kCasesEmpty);
    store.SetInt(c.endedKey, 1);
    UpdateCasesGO();
    return;
  }

  // The balance was compared earlier, but the draw goes ahead only if the spending itself
  // succeeds.
  if (!KX_API::ConsumeKeys(price)) return;

  // One index picks the car and its four display entries, which is why the lists must stay
  // aligned. The list isn't empty at this point, so the range has at least one value.
  const size_t drawn = static_cast<size_t>(world().random().range(0, static_cast<int>(c.cars.size())));
  if (c.flagImg) c.flagImg->sprite = c.flags[drawn];
  setText(c.typeTxt, c.types[drawn]);
  if (c.logoImg) c.logoImg->sprite = c.logos[drawn];
  if (c.carImg) c.carImg->sprite = c.pictures[drawn];
  showReveal(c.anim);

  // Taken as a copy because the UpdateCarsOwning call below erases this very row, after which the
  // index would mean another car.
  const std::string identity = c.cars[drawn];
  // Ownership is stored before that call, which is how the drawn car leaves every other case that
  // lists it too.
  store.SetInt(ownedKey(identity), 1);
  SetCarAnim(identity);
  const auto& catalogue = world().service<platform::VehicleCatalogue>().cars;
  // SetCarAnim has just set CarInd from AllCars, and here it indexes the catalogue, so the two
  // must be in the same order. The bounds check covers an AllCars longer than the catalogue.
  if (CarInd >= 0 && static_cast<size_t>(CarInd) < catalogue.size()) setText(c.nameTxt, catalogue[static_cast<size_t>(CarInd)].vehicleName);
  UpdateCarsOwning();

  // Uses the count read before the draw: with 5 left, 4 is stored and shown.
  store.SetInt(c.limitKey, left - 1);
  setText(c.label, limitLabel(left - 1, c.limit));
}

// Expects an identity as AllCars holds it. If the name occurs twice the last position is taken,
// and if it is absent CarInd keeps its earlier value and the presentation is still scheduled.
void GiftSystem::SetCarAnim(std::string name) {
  bool found = false;
  for (size_t i = 0; i < AllCars.size(); ++i)
    if (AllCars[i] == name) {
      CarInd = static_cast<int>(i);
      found = true;
    }
  if (!found) world().log().warning("GiftSystem: '" + name + "' is not among AllCars; the presentation shows car " + std::to_string(CarInd));
  // CarInd is read when the call fires, so a later draw wins.
  Invoke(kPresentationDelay, [this] { StartAnim(); });
}

void GiftSystem::StartAnim() {
  // Looked up when the delay has run out instead of being kept from the draw, so a missing object
  // or component ends in a log entry.
  platform::GameObject* scripts = world().findWithTag(kScriptsTag);
  CameraAnimSystem* presentation = scripts ? scripts->getComponent<CameraAnimSystem>() : nullptr;
  if (!presentation) {
    world().log().error("GiftSystem: no purchase presentation on the object tagged 'Scripts'");
    return;
  }
  presentation->PlayCarAnim(CarInd);
}

// Follows the same order as a car case, but the reward is coins and the openings left are the only
// thing that can close it.
void GiftSystem::onCashCase(int price) {
  DisableAllAnims();
  if (price < 0) {
    world().log().error("GiftSystem: the cash case's price " + std::to_string(price) + " is negative; not opened");
    return;
  }
  auto& store = world().store();
  const int keys = KX_API::GetKeys();
  const int left = readLimit(kGoldLimit, GoldLimitInt);
  if (keys < price || left <= 0) return;
  // Checked before the keys are spent, so a case with nothing to pay out takes no payment and the
  // draw below has a non-empty list.
  if (GoldAmountRandom.empty()) {
    world().log().error("GiftSystem: the cash case has no amounts (GoldAmountRandom); not opened");
    return;
  }
  if (!KX_API::ConsumeKeys(price)) return;

  // An amount listed twice is twice as likely: with 100, 100 and 500, the chance of 100 is two in
  // three.
  const int amount = GoldAmountRandom[static_cast<size_t>(world().random().range(0, static_cast<int>(GoldAmountRandom.size())))];
  setText(GoldAmountText, cashAmountText(amount));
  showReveal(GoldAnim);
  KX_API::AddCurrency(amount);

  store.SetInt(kGoldLimit, left - 1);
  setText(GoldLimit, limitLabel(left - 1, GoldLimitInt));
  // Must follow the write of the new count: when the last opening is used, 0 is stored and this
  // refresh then closes the button.
  UpdateCasesGO();
}

void GiftSystem::onCaseAll(int price) {
  DisableAllAnims();
  if (price < 0) {
    world().log().error("GiftSystem: the all-cars case's price " + std::to_string(price) + " is negative; not opened");
    return;
  }
  auto& store = world().store();
  const int keys = KX_API::GetKeys();
  const int left = readLimit(kAllCaseLimits, AllLimitInt);
  if (keys < price || left <= 0) return;
  if (!KX_API::ConsumeKeys(price)) return;

  // Marks whatever remains in the list, from which UpdateData has already dropped cars owned at
  // that time.
  for (const auto& car : AllCaseCars) store.SetInt(ownedKey(car), 1);

  // Once opened, the all-cars case is closed for good, and so are the car cases.
  store.SetInt(kAllCaseLimits, 0);
  setText(AllLimit, limitLabel(0, AllLimitInt));
  // The stored zero is what blocks a car case, since openCarCase reads it and returns before
  // spending. The cash case isn't in this list and keeps its openings.
  for (int which : {kPremium, kGER, kRandom, kRU}) {
    CarCase c = carCase(which);
    store.SetInt(c.limitKey, 0);
    setText(c.label, limitLabel(0, c.limit));
  }
  showReveal(AllCaseAnim);
}

// Advertisements and social pages -------------------------------------------------------

bool GiftSystem::adReadyOrAlert() {
  if (world().service<platform::Advertising>().isRewardedReady()) return true;
  // With no advertisement ready, the connection decides the message: online it is still loading,
  // offline the player is asked to connect.
  showAlert(world().service<platform::Reachability>().isReachable() ? kAdLoading : kNoInternet);
  return false;
}

// Accepts only 1 and 3, the two kinds of key advertisement, and ignores other values without a
// message. Readiness is tested before the manager, so the player gets the alert even if no manager
// is set.
void GiftSystem::onAdKeys(int x) {
  if (x != 1 && x != 3) return;
  if (!adReadyOrAlert()) return;
  if (!ad) {
    world().log().error("GiftSystem.onAdKeys: no advertisement manager (ad) set");
    return;
  }
  // The slider is handed over only for the three-advertisement kind, whose progress it shows.
  if (x == 3)
    ad->ShowRewardedForKey3(SliderKeys3);
  else
    ad->ShowRewardedForKey1();
  UpdateKeysText();
}

void GiftSystem::onAdCash() {
  if (!adReadyOrAlert()) return;
  if (!ad) {
    world().log().error("GiftSystem.onAdCash: no advertisement manager (ad) set");
    return;
  }
  ad->showrewardedad();
}

// The code "rate" opens the store page and pays nothing; the four page codes go through the table,
// and an unknown code does nothing. Offline, a known code only raises the alert, so its bonus
// stays available.
void GiftSystem::OnSocialMedia(std::string s) {
  struct Page {
    const char* code;
    const std::string& address;
    std::string_view bonusKey;
    platform::GameObject* badge;
  };
  const Page pages[] = {{"insta", instaLink, kInsta, InstaPrize},
                        {"tg", tgLink, kTelegram, TGPrize},
                        {"tik", tikLink, kTiktok, TikTokPrize},
                        {"you", youLink, kYou, YoutubePrize}};
  const bool online = world().service<platform::Reachability>().isReachable();
  auto& app = world().service<platform::Application>();
  if (s == "rate") {
    if (!online) {
      showAlert(kNoInternet);
      return;
    }
    app.OpenURL(ratelinkandroid);
    return;
  }
  for (const Page& page : pages) {
    if (s != page.code) continue;
    if (!online) {
      showAlert(kNoInternet);
      return;
    }
    app.OpenURL(page.address);
    auto& store = world().store();
    // The first "tg" press adds 3000 coins, stores 1 and hides the badge; later presses only open
    // the page. The bonus is tied to opening the address, not to anything done there.
    if (store.GetInt(page.bonusKey, 0) == 0) {
      KX_API::AddCurrency(kSocialBonus);
      store.SetInt(page.bonusKey, 1);
      setActive(page.badge, false);
    }
    return;
  }
}

// The names given here match the members' spelling, and helpers such as openCarCase and readLimit
// are not exposed as operations. KeysHint isn't listed either; takeGarageSettings fills it from
// the garage.
void GiftSystem::reflect(platform::Reflect<GiftSystem>& r) {
  using G = GiftSystem;
  r.field("InstaPrize", &G::InstaPrize)
      .field("TikTokPrize", &G::TikTokPrize)
      .field("YoutubePrize", &G::YoutubePrize)
      .field("TGPrize", &G::TGPrize)
      .field("BGSound", &G::BGSound)
      .field("AlertText", &G::AlertText)
      .field("KeysTxt", &G::KeysTxt)
      .field("SliderKeys3", &G::SliderKeys3)
      .field("ad", &G::ad)
      .field("ratelinkandroid", &G::ratelinkandroid)
      .field("instaLink", &G::instaLink)
      .field("tgLink", &G::tgLink)
      .field("tikLink", &G::tikLink)
      .field("youLink", &G::youLink)
      .field("Screens", &G::Screens)
      .field("GoldAnim", &G::GoldAnim)
      .field("RUCaseAnim", &G::RUCaseAnim)
      .field("RandomCaseAnim", &G::RandomCaseAnim)
      .field("GECaseAnim", &G::GECaseAnim)
      .field("PRECaseAnim", &G::PRECaseAnim)
      .field("AllCaseAnim", &G::AllCaseAnim)
      .field("GoldAmountText", &G::GoldAmountText)
      .field("GoldLimit", &G::GoldLimit)
      .field("RUSLimit", &G::RUSLimit)
      .field("RandomLimit", &G::RandomLimit)
      .field("GERLimit", &G::GERLimit)
      .field("PRELimit", &G::PRELimit)
      .field("AllLimit", &G::AllLimit)
      .field("GoldAmountRandom", &G::GoldAmountRandom)
      .field("RUCars", &G::RUCars)
      .field("RUCarsFlag", &G::RUCarsFlag)
      .field("RUCarsType", &G::RUCarsType)
      .field("RUCarsLogo", &G::RUCarsLogo)
      .field("RUCarsImageITSELF", &G::RUCarsImageITSELF)
      .field("RUCarFlagImg", &G::RUCarFlagImg)
      .field("RUCarTypeTxt", &G::RUCarTypeTxt)
      .field("RUCarLogoImg", &G::RUCarLogoImg)
      .field("RUCarItselfImg", &G::RUCarItselfImg)
      .field("RUCarNameTxt", &G::RUCarNameTxt)
      .field("RandomCars", &G::RandomCars)
      .field("RandomCarsFlag", &G::RandomCarsFlag)
      .field("RandomCarsType", &G::RandomCarsType)
      .field("RandomCarsLogo", &G::RandomCarsLogo)
      .field("RandomCarsImageITSELF", &G::RandomCarsImageITSELF)
      .field("RandomCarFlagImg", &G::RandomCarFlagImg)
      .field("RandomCarTypeTxt", &G::RandomCarTypeTxt)
      .field("RandomCarLogoImg", &G::RandomCarLogoImg)
      .field("RandomCarItselfImg", &G::RandomCarItselfImg)
      .field("RandomCarNameTxt", &G::RandomCarNameTxt)
      .field("GECars", &G::GECars)
      .field("GECarsFlag", &G::GECarsFlag)
      .field("GECarsType", &G::GECarsType)
      .field("GECarsLogo", &G::GECarsLogo)
      .field("GECarsImageITSELF", &G::GECarsImageITSELF)
      .field("GECarFlagImg", &G::GECarFlagImg)
      .field("GECarTypeTxt", &G::GECarTypeTxt)
      .field("GECarLogoImg", &G::GECarLogoImg)
      .field("GECarItselfImg", &G::GECarItselfImg)
      .field("GECarNameTxt", &G::GECarNameTxt)
      .field("PRECars", &G::PRECars)
      .field("PRECarsFlag", &G::PRECarsFlag)
      .field("PRECarsType", &G::PRECarsType)
      .field("PRECarsLogo", &G::PRECarsLogo)
      .field("PRECarsImageITSELF", &G::PRECarsImageITSELF)
      .field("PRECarFlagImg", &G::PRECarFlagImg)
      .field("PRECarTypeTxt", &G::PRECarTypeTxt)
      .field("PRECarLogoImg", &G::PRECarLogoImg)
      .field("PRECarItselfImg", &G::PRECarItselfImg)
      .field("PRECarNameTxt", &G::PRECarNameTxt)
      .field("AllCaseCars", &G::AllCaseCars)
      .field("AllCars", &G::AllCars)
      .field("GoldLimitInt", &G::GoldLimitInt)
      .field("RuLimitInt", &G::RuLimitInt)
      .field("RandomLimitInt", &G::RandomLimitInt)
      .field("GerLimitInt", &G::GerLimitInt)
      .field("PreLimitInt", &G::PreLimitInt)
      .field("AllLimitInt", &G::AllLimitInt)
      .field("CashCaseGO", &G::CashCaseGO)
      .field("RuCaseGO", &G::RuCaseGO)
      .field("RNDCaseGO", &G::RNDCaseGO)
      .field("GERCaseGO", &G::GERCaseGO)
      .field("PRECaseGO", &G::PRECaseGO)
      .field("AllCaseGO", &G::AllCaseGO)
      .op("onCashCase", &G::onCashCase)
      .op("onCaseRU", &G::onCaseRU)
      .op("onRandomCase", &G::onRandomCase)
      .op("onCaseGER", &G::onCaseGER)
      .op("onCasePremium", &G::onCasePremium)
      .op("onCaseAll", &G::onCaseAll)
      .op("onAdKeys", &G::onAdKeys)
      .op("onAdCash", &G::onAdCash)
      .op("OnSocialMedia", &G::OnSocialMedia)
      .op("MuteBGSounds", &G::MuteBGSounds)
      .op("UpdateData", &G::UpdateData)
      .op("UpdateKeysText", &G::UpdateKeysText)
      .op("UpdateLimits", &G::UpdateLimits)
      .op("UpdateCasesGO", &G::UpdateCasesGO)
      .op("UpdateCarsOwning", &G::UpdateCarsOwning)
      .op("DisableAllAnims", &G::DisableAllAnims)
      .op("SetCarAnim", &G::SetCarAnim)
      .op("StartAnim", &G::StartAnim);
}

}  // namespace game
