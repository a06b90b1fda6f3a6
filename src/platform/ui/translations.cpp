#include "platform/ui/translations.h"

namespace platform {

namespace {
constexpr std::string_view kName = "{name}";
bool isDigit(char c) { return c >= '0' && c <= '9'; }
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
    if (row.compare(i, 2, "{}") == 0 && next < figures.size()) {
      out += figures[next++];
      ++i;
    } else {
      out.push_back(row[i]);
    }
  }
  return out;
}

}  // namespace platform
