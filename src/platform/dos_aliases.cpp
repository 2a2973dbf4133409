// 8.3 names and the aliases such as LONGFI~1.TXT that other host names are
// shown under: which DOS name each entry of a directory shows, handed out
// once and kept for the session, and the case twins that force an alias.
#include "platform/dos_files.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/char_case.h"
#include "platform/cp437.h"
#include "platform/dos_files_state.h"

namespace brim {

namespace dosfs {

// The entries of a host directory whose names convert to code-page bytes
// and back unchanged and whose upper-case form is `up`, in host order, at
// most `limit` of them: one pass, without working out any alias.
std::vector<std::string> caseTwins(const std::vector<std::string>& names, const std::string& up, size_t limit) {
  std::vector<std::string> found;
  for (const std::string& n : names) {
    const size_t len = n.size();
    // A code-page byte takes one to three bytes of UTF-8.
    if (len < up.size() || len > 3 * up.size()) continue;
    const bool ascii = std::all_of(n.begin(), n.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    std::string cp;
    if (ascii) {
      if (len != up.size()) continue;
      cp = n;
    } else {
      cp = utf8ToCp437(n);
      if (cp437ToUtf8(cp) != n) continue;
    }
    if (upperCase(cp) != up) continue;
    found.push_back(n);
    if (found.size() >= limit) break;
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace dosfs

using dosfs::AliasBook;
using dosfs::caseTwins;
using dosfs::DirEntry;
using dosfs::NameList;

namespace {

// Characters DOS accepts in a name or extension (bytes 80h-FFh included).
bool dosNameChar(uint8_t b) {
  if (b <= 0x20 || b == 0x7F) return false;
  switch (b) {
    case '"':
    case '*':
    case '+':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '|': return false;
    default: return true;
  }
}

// A valid 8.3 name: 1-8 name characters, optionally a dot and 1-3 more.
bool validShortName(const std::string& cp) {
  const size_t dot = cp.find('.');
  const std::string base = cp.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : cp.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base)
    if (!dosNameChar(static_cast<uint8_t>(c))) return false;
  for (char c : ext)
    if (!dosNameChar(static_cast<uint8_t>(c))) return false;
  return true;
}

// FFh is left out as well: no key types it, and an alias must be typable.
std::string cleanedForAlias(const std::string& s) {
  std::string out;
  for (char c : upperCase(s))
    if (dosNameChar(static_cast<uint8_t>(c)) && static_cast<uint8_t>(c) != 0xFF) out += c;
  return out;
}

// A new alias NAME~n.EXT for a host name: the characters of it a DOS name
// may hold (leading dots dropped), n the first number after the last one
// tried for that stem that gives a name not in taken. The book keeps it,
// and taken gets it.
std::string newAlias(const std::string& host, std::set<std::string>& taken, AliasBook& book) {
  std::string cp = utf8ToCp437(host);
  size_t lead = cp.find_first_not_of('.');
  if (lead == std::string::npos) lead = cp.size();
  cp = cp.substr(lead);
  const size_t dot = cp.rfind('.');
  std::string base = cleanedForAlias(cp.substr(0, dot));
  std::string ext = dot == std::string::npos ? std::string() : cleanedForAlias(cp.substr(dot + 1));
  if (base.empty()) base = "_";
  ext = ext.substr(0, 3);
  unsigned& n = book.lastTried[base.substr(0, 6) + "." + ext];
  for (++n;; ++n) {
    const std::string tail = "~" + std::to_string(n);
    const size_t keep = std::min<size_t>(6, tail.size() < 8 ? 8 - tail.size() : 0);
    std::string alias = base.substr(0, keep) + tail;
    if (!ext.empty()) alias += "." + ext;
    if (taken.insert(alias).second) {
      book.hostOf[alias] = host;
      book.aliasOf[host] = alias;
      return alias;
    }
  }
}

// The entries of a host directory (its names without "." and ".."), sorted
// by host name, each with its DOS name. A valid 8.3 name shows as itself in
// upper case when no other entry has the same name in another letter case
// and no alias of the book took it; case twins, and every other name, show
// under an alias NAME~n.EXT: the one the book holds, else the smallest n
// not taken, which the book then keeps.
std::vector<DirEntry> listDirectory(const std::vector<std::string>& names, AliasBook& book) {
  std::vector<DirEntry> entries;
  entries.reserve(names.size());
  for (const auto& n : names) entries.push_back({n, {}, {}});
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.host < b.host; });

  // Directories of thousands of entries are listed for every alias looked
  // up in them, so the names taken are kept in a set.
  std::map<std::string, int> shortNames;  // upper-case 8.3 name -> entries that have it
  for (DirEntry& e : entries) {
    std::string cp = utf8ToCp437(e.host);
    if (cp437ToUtf8(cp) == e.host) e.cp = std::move(cp);
    if (!e.cp.empty() && validShortName(e.cp)) ++shortNames[upperCase(e.cp)];
  }
  std::set<std::string> taken;
  for (const auto& [alias, host] : book.hostOf) taken.insert(alias);
  for (const auto& [name, count] : shortNames) taken.insert(name);
  std::vector<size_t> needAlias;
  for (size_t i = 0; i < entries.size(); ++i) {
    DirEntry& e = entries[i];
    if (auto known = book.aliasOf.find(e.host); known != book.aliasOf.end()) {
      e.shown = known->second;
      continue;
    }
    if (!e.cp.empty() && validShortName(e.cp)) {
      std::string up = upperCase(e.cp);
      if (shortNames[up] == 1 && book.hostOf.count(up) == 0) {
        e.shown = std::move(up);
        continue;
      }
    }
    needAlias.push_back(i);
  }
  for (size_t i : needAlias) entries[i].shown = newAlias(entries[i].host, taken, book);
  return entries;
}

}  // namespace

std::string DosFiles::State::aliasOf(const std::string& hostDir, const std::string& hostName) const {
  int err = 0;
  for (const auto& e : listing(hostDir, err))
    if (e.host == hostName && e.shown.find('~') != std::string::npos) return e.shown;
  AliasBook& book = aliasBooks[hostDir];
  if (auto known = book.aliasOf.find(hostName); known != book.aliasOf.end()) return known->second;
  // A listing of the names with this one among them gives it the alias it
  // would have beside them; only it is kept from that listing.
  std::vector<std::string> with = *directories.names(hostDir, err);
  with.push_back(hostName);
  AliasBook trial = book;
  trial.aliasOf.erase(hostName);
  for (const auto& e : listDirectory(with, trial)) {
    if (e.host != hostName) continue;
    if (e.shown.find('~') == std::string::npos) break;  // not an alias: nothing to keep
    book.hostOf[e.shown] = hostName;
    book.aliasOf[hostName] = e.shown;
    book.lastTried = trial.lastTried;
    return e.shown;
  }
  return {};
}

std::vector<DirEntry> DosFiles::State::listing(const std::string& hostDir, int& err) const {
  const NameList list = directories.names(hostDir, err);
  return listDirectory(*list, aliasBooks[hostDir]);
}

std::string DosFiles::State::shownName(const std::vector<std::string>& dir, const std::string& hostName) const {
  // A valid 8.3 name shows as itself in upper case unless it has a case
  // twin; every other name shows under its alias.
  const std::string hostDir = hostPath(dir);
  const AliasBook& book = aliasBooks[hostDir];
  if (auto known = book.aliasOf.find(hostName); known != book.aliasOf.end()) return known->second;
  const std::string cp = utf8ToCp437(hostName);
  if (validShortName(cp) && cp437ToUtf8(cp) == hostName) {
    std::string up = upperCase(cp);
    int err = 0;
    if (book.hostOf.count(up) == 0 && caseTwins(*directories.names(hostDir, err), up, 2).size() == 1) return up;
  }
  int err = 0;
  for (const auto& e : listing(hostPath(dir), err))
    if (e.host == hostName) return e.shown;
  return upperCase(utf8ToCp437(hostName));
}

}  // namespace brim
