#include "platform/ui/translations.h"

#include <algorithm>

namespace platform {

namespace {
constexpr std::string_view kName = "{name}";
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "{КЛЮЧ|КЛЮЧА|КЛЮЧЕЙ}" at `at`: its forms and where it ends, or nothing.
std::vector<std::string> formsAt(std::string_view text, size_t at, size_t* end) {
  if (at >= text.size() || text[at] != '{') return {};
  const size_t close = text.find('}', at);
  if (close == std::string_view::npos) return {};
  const std::string_view inside = text.substr(at + 1, close - at - 1);
  if (inside.find('|') == std::string_view::npos || inside.find('{') != std::string_view::npos) return {};
  std::vector<std::string> forms;
  for (size_t from = 0;;) {
    const size_t bar = inside.find('|', from);
    forms.emplace_back(inside.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  *end = close + 1;
  return forms;
}

// Which form a figure takes (a word has two or more): with three, 1 and 21
// one; 2-4 and 22-24 a few; the rest (11-14 too) many; with two, 1 one and
// the rest more. A figure with a fraction takes the second.
size_t formFor(std::string_view figure, size_t forms) {
  if (figure.find('.') != std::string_view::npos) return 1;
  if (forms == 2) return figure == "1" ? 0 : 1;
  unsigned n = 0;  // the last two digits are what count
  for (char c : figure)
    if (isDigit(c)) n = (n * 10 + static_cast<unsigned>(c - '0')) % 100;
  if (n % 10 == 1 && n != 11) return 0;
  if (n % 10 >= 2 && n % 10 <= 4 && (n < 12 || n > 14)) return 1;
  return 2;
}

// The entry with every word set to its k-th form (the last when it has fewer).
std::string withForm(std::string_view entry, size_t k) {
  std::string out;
  for (size_t i = 0; i < entry.size();) {
    size_t end = 0;
    std::vector<std::string> forms = formsAt(entry, i, &end);
    if (forms.empty()) {
      out.push_back(entry[i++]);
      continue;
    }
    out += forms[std::min(k, forms.size() - 1)];
    i = end;
  }
  return out;
}
}  // namespace

std::string figureTemplate(std::string_view text, std::vector<std::string>* figures) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (!isDigit(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    const size_t start = i;
    // A point or comma between digits belongs to the figure.
    while (i < text.size() && (isDigit(text[i]) || ((text[i] == ',' || text[i] == '.') && i + 1 < text.size() && isDigit(text[i + 1]))))
      ++i;
    if (figures) figures->emplace_back(text.substr(start, i - start));
    out += "{}";
  }
  return out;
}

void Translations::add(const Row& row) {
  // A scene loaded again brings its rows again.
  if (auto it = index_.find(row[0]); it != index_.end() && rows_[it->second] == row) return;
  const size_t at = rows_.size();
  rows_.push_back(row);
  for (const std::string& entry : row) {
    if (entry.empty()) continue;
    index_.emplace(entry, at);
    // A word with forms is found under each of them.
    if (entry.find('|') != std::string::npos)
      for (size_t k = 0; k < 3; ++k) index_.emplace(withForm(entry, k), at);
    if (const size_t name = entry.find(kName); name != std::string::npos)
      named_.push_back({at, entry.substr(0, name), entry.substr(name + kName.size())});
  }
}

const Translations::Row* Translations::findNamed(std::string_view text, std::string* name) const {
  for (const Named& n : named_)
    if (text.size() > n.before.size() + n.after.size() && text.starts_with(n.before) && text.ends_with(n.after)) {
      if (name) *name = std::string(text.substr(n.before.size(), text.size() - n.before.size() - n.after.size()));
      return &rows_[n.row];
    }
  return nullptr;
}

bool Translations::load(const Json& doc, std::string& error) {
  if (!doc.is_object() || !doc.contains("rows") || !doc["rows"].is_array()) {
    error = "needs a \"rows\" list";
    return false;
  }
  std::vector<Row> rows;
  for (size_t i = 0; i < doc["rows"].size(); ++i) {
    const Json& r = doc["rows"][i];
    Row row;
    bool ok = r.is_array() && r.size() == kLanguages;
    for (size_t k = 0; ok && k < kLanguages; ++k) {
      ok = r[k].is_string() && !r[k].get<std::string>().empty();
      if (ok) row[k] = r[k].get<std::string>();
    }
    if (!ok) {
      error = "rows[" + std::to_string(i) + "] needs five non-empty texts (RU, EN, POR, SP, IND)";
      return false;
    }
    rows.push_back(std::move(row));
  }
  for (const Row& row : rows) add(row);
  return true;
}

const Translations::Row* Translations::find(std::string_view text) const {
  auto it = index_.find(std::string(text));
  if (it == index_.end()) it = index_.find(figureTemplate(text));
  return it == index_.end() ? findNamed(text, nullptr) : &rows_[it->second];
}

std::string Translations::show(std::string_view text, int language) const {
  if (language < 0 || language >= kLanguages) return std::string(text);
  if (auto it = index_.find(std::string(text)); it != index_.end()) return rows_[it->second][size_t(language)];
  std::vector<std::string> figures;
  const std::string shape = figureTemplate(text, &figures);
  auto it = index_.find(shape);
  if (figures.empty() || it == index_.end()) {
    std::string name;
    const Row* row = findNamed(text, &name);
    if (!row) return std::string(text);
    std::string out = (*row)[size_t(language)];
    // The name may be a word of the table itself (a connection state).
    if (const size_t at = out.find(kName); at != std::string::npos) out.replace(at, kName.size(), show(name, language));
    return out;
  }
  // The figures go back in their order into the translated row.
  const std::string& row = rows_[it->second][size_t(language)];
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    size_t end = 0;
    if (row.compare(i, 2, "{}") == 0 && next < figures.size()) {
      out += figures[next++];
      ++i;
    } else if (std::vector<std::string> forms = formsAt(row, i, &end); !forms.empty()) {
      // The word agrees with the figure before it (or the first one).
      out += forms[formFor(figures[next > 0 ? next - 1 : 0], forms.size())];
      i = end - 1;
    } else {
      out.push_back(row[i]);
    }
  }
  return out;
}

}  // namespace platform
