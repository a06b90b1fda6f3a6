#pragma once
// The interface's texts in the five languages of the game: rows of five
// parallel entries (0 RU, 1 EN, 2 POR, 3 SP, 4 IND). A label is shown in
// the chosen language when its text is any entry of a row; figures in a
// text stand for any figures ("LEVEL 2/5" is the row "LEVEL {}/{}" with 2
// and 5 put back), and "{name}" in a row stands for any text (a player's
// name in "Kick Player {name}?"), itself shown through the table when it is
// one of its texts. A word after a figure may give its forms for the
// figure: "{} {КЛЮЧ|КЛЮЧА|КЛЮЧЕЙ}" shows "1 КЛЮЧ", "3 КЛЮЧА", "5 КЛЮЧЕЙ"
// (three forms: one, a few, many; two forms: one, more), and is found under
// any of them. A text found in no row is shown as it is.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/reflection.h"

namespace platform {

class Translations {
 public:
  static constexpr int kLanguages = 5;
  using Row = std::array<std::string, kLanguages>;

  // The language shown, 0 to 4.
  int language() const { return language_; }
  void setLanguage(int x) {
    if (x >= 0 && x < kLanguages) language_ = x;
  }

  // A row joins the table; an entry already in an earlier row keeps that row.
  void add(const Row& row);
  // {"rows": [["ДА", "YES", "SIM", "SÍ", "YA"], ...]}; a broken file adds
  // nothing and says why in `error`.
  bool load(const Json& doc, std::string& error);

  // The row a text belongs to (figures standing for any figures), or null.
  const Row* find(std::string_view text) const;
  // The text in the shown language.
  std::string show(std::string_view text) const { return show(text, language_); }
  std::string show(std::string_view text, int language) const;

  size_t size() const { return rows_.size(); }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  // An entry with a name in it: the text around the name.
  struct Named {
    size_t row;
    std::string before, after;
  };
  const Row* findNamed(std::string_view text, std::string* name) const;

  int language_ = 0;
  std::vector<Row> rows_;
  std::unordered_map<std::string, size_t> index_;
  std::vector<Named> named_;
};

// The text with each figure ("3000", "25,000", "0.5") made "{}", and the
// figures in order.
std::string figureTemplate(std::string_view text, std::vector<std::string>* figures = nullptr);

}  // namespace platform
