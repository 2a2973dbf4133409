// DOS names over host names: the rules for names typed and created,
// case-insensitive lookup, the walk of a DOS name down to a host path, and
// the translations the other way (a DOS name for a host path, the spelling
// a user knows). The aliases entries show under are in dos_aliases.cpp.
#include "platform/dos_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/char_case.h"
#include "platform/cp437.h"
#include "platform/dos_files_state.h"

namespace brim {

namespace {

std::string trimTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A name's trailing dots only say it has no extension; a name of dots
// alone keeps them.
std::string withoutTrailingDots(const std::string& s) {
  const size_t end = s.find_last_not_of('.');
  return end == std::string::npos ? s : s.substr(0, end + 1);
}

}  // namespace

namespace dosfs {

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool creatableName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || c == '*' || c == '?' || c == ':') return false;
  }
  return true;
}

std::string newHostName(const std::string& typed) { return cp437ToUtf8(withoutTrailingDots(typed)); }

}  // namespace dosfs

using dosfs::AliasBook;
using dosfs::caseTwins;
using dosfs::creatableName;
using dosfs::DirEntry;
using dosfs::hasWildcard;
using dosfs::pathParts;
using dosfs::realOf;
using dosfs::underRoot;

namespace {

// The entry whose DOS name (8.3 name or alias) is the typed name; -1 when
// none.
int findShown(const std::vector<DirEntry>& entries, const std::string& typed) {
  const std::string up = upperCase(typed);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].shown == up) return static_cast<int>(i);
  return -1;
}

// Whether a host name can be typed as it is in a DOS name and resolve back
// to itself: code-page characters only, no separator or wildcard, and no
// trailing blank (the name parser drops those).
// With wildcards allowed, "*" and "?" may stand in it as themselves: a
// pattern rather than a name.
bool typableHostName(const std::string& host, bool wildcards = false) {
  const std::string cp = utf8ToCp437(host);
  if (cp.empty() || cp437ToUtf8(cp) != host) return false;
  if (cp.find_first_of(wildcards ? "\\/" : "\\/*?") != std::string::npos || cp.back() == ' ') return false;
  // Control bytes are keys, and FFh is no character a key types.
  return std::none_of(cp.begin(), cp.end(), [](char c) {
    const auto b = static_cast<uint8_t>(c);
    return b < 0x20 || b == 0xFF;
  });
}

}  // namespace

namespace {

// One component of a DOS name on its way down: a host name already (from
// the current directory) or a name as typed.
struct NamePart {
  std::string name;
  bool host;
};

// The components of a DOS name, drive and trailing blanks gone: below C:'s
// current directory (cwd) for a relative name, "." and ".." folded as
// written, never above the root. With keepDots a final "." or ".." is set
// apart in dotLast. emptyName: nothing but blanks and a drive was given.
int16_t splitDosName(const std::string& dosName, const std::vector<std::string>& cwd, bool keepDots,
                     std::vector<NamePart>& parts, std::string& dotLast, bool& emptyName) {
  std::string name = trimTrailingBlanks(dosName);
  std::replace(name.begin(), name.end(), '/', '\\');
  if (name.size() >= 2 && name[1] == ':') {
    if (upperCaseChar(static_cast<uint8_t>(name[0])) != 'C') return DOS_INVALID_DRIVE;
    name.erase(0, 2);
  }
  emptyName = name.empty();
  if (name.empty() || name[0] != '\\')
    for (const auto& c : cwd) parts.push_back({c, true});
  std::vector<std::string> comps;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('\\', start);
    if (end == std::string::npos) end = name.size();
    std::string c = trimTrailingBlanks(name.substr(start, end - start));
    if (!c.empty()) comps.push_back(c);
    start = end + 1;
  }
  if (keepDots && !comps.empty() && (comps.back() == "." || comps.back() == "..")) {
    dotLast = comps.back();
    comps.pop_back();
  }
  for (const auto& c : comps) {
    if (c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back({c, false});
  }
  return DOS_OK;
}

}  // namespace

int16_t DosFiles::State::resolve(const std::string& dosName, Resolved& out, bool keepDots) const {
  out = Resolved{};
  std::vector<NamePart> parts;
  std::string dotLast;
  const int16_t split = splitDosName(dosName, cwd, keepDots, parts, dotLast, out.emptyName);
  if (split != DOS_OK) return split;
  const bool lastTyped = dotLast.empty() && !parts.empty() && !parts.back().host;
  const size_t dirCount = lastTyped ? parts.size() - 1 : parts.size();
  for (size_t i = 0; i < dirCount; ++i) {
    if (parts[i].host) {
      out.dir.push_back(parts[i].name);
    } else {
      std::string hostName;
      const int16_t found = lookup(out.dir, parts[i].name, hostName);
      if (found != DOS_OK) return found == DOS_AMBIGUOUS_NAME ? found : int16_t{DOS_PATH_NOT_FOUND};
      out.dir.push_back(hostName);
    }
    struct stat st {};
    if (stat(hostPath(out.dir).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_PATH_NOT_FOUND;
  }
  if (out.dir.empty()) {
    struct stat st {};
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_PATH_NOT_FOUND;
  }
  if (!dotLast.empty()) {
    out.hasLast = true;
    out.typed = dotLast;
  } else if (lastTyped) {
    out.hasLast = true;
    out.typed = parts.back().name;
    if (lookup(out.dir, out.typed, out.host) == DOS_AMBIGUOUS_NAME) return DOS_AMBIGUOUS_NAME;
  }
  return DOS_OK;
}

int16_t DosFiles::State::lookup(const std::vector<std::string>& dir, const std::string& typed,
                                std::string& hostName) const {
  hostName.clear();
  const std::string exact = cp437ToUtf8(typed);
  if (exact.find('\0') != std::string::npos) return DOS_FILE_NOT_FOUND;
  struct stat st {};
  std::vector<std::string> p = dir;
  p.push_back(exact);
  if (lstat(hostPath(p).c_str(), &st) == 0) {
    hostName = exact;
    return DOS_OK;
  }
  const std::string hostDir = hostPath(dir);
  const std::string up = upperCase(typed);
  // Every alias holds a "~": other names need no listing.
  if (typed.find('~') != std::string::npos) {
    int err = 0;
    const auto entries = listing(hostDir, err);
    const AliasBook& book = aliasBooks[hostDir];
    if (auto known = book.hostOf.find(up); known != book.hostOf.end()) {
      hostName = known->second;
      return DOS_OK;
    }
    const int i = findShown(entries, typed);
    if (i >= 0) {
      hostName = entries[static_cast<size_t>(i)].host;
      return DOS_OK;
    }
  }
  int err = 0;
  const auto twins = caseTwins(*directories.names(hostDir, err), up, 2);
  if (twins.size() > 1) return DOS_AMBIGUOUS_NAME;
  if (twins.size() == 1) {
    hostName = twins.front();
    return DOS_OK;
  }
  // "README." is README, as on DOS.
  const std::string bare = withoutTrailingDots(typed);
  if (bare != typed && !bare.empty()) return lookup(dir, bare, hostName);
  return DOS_FILE_NOT_FOUND;
}

int16_t DosFiles::State::existingFile(const std::string& dosName, std::string& host, struct stat& st) const {
  Resolved r;
  const int16_t err = resolve(dosName, r);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_FILE_NOT_FOUND : DOS_ACCESS_DENIED;
  if (r.host.empty()) return DOS_FILE_NOT_FOUND;
  std::vector<std::string> p = r.dir;
  p.push_back(r.host);
  host = hostPath(p);
  const Kind kind = kindOf(host, st);
  if (kind == Kind::Missing) return DOS_FILE_NOT_FOUND;
  return kind == Kind::File ? int16_t{DOS_OK} : int16_t{DOS_ACCESS_DENIED};
}

bool DosFiles::State::present(const Resolved& r) const {
  if (r.host.empty()) return false;
  std::vector<std::string> p = r.dir;
  p.push_back(r.host);
  struct stat st {};
  return lstat(hostPath(p).c_str(), &st) == 0;
}

std::string DosFiles::hostPathOf(const std::string& dosPath) const {
  std::string host;
  if (hostPathOf(dosPath, host) != DOS_OK) return {};
  return host;
}

int16_t DosFiles::hostPathOf(const std::string& dosPath, std::string& hostPath) const {
  const State& s = *state_;
  hostPath.clear();
  State::Resolved r;
  const int16_t err = s.resolve(dosPath, r);
  if (err != DOS_OK) return err;
  std::vector<std::string> p = r.dir;
  if (r.hasLast) {
    // A name no file could be created under has no host path to keep.
    if (r.host.empty() && !creatableName(r.typed)) return DOS_PATH_NOT_FOUND;
    p.push_back(r.host.empty() ? cp437ToUtf8(withoutTrailingDots(r.typed)) : r.host);
  }
  hostPath = s.hostPath(p);
  return DOS_OK;
}

std::string DosFiles::linkTargetOf(const std::string& dosPath) const { return linkTargetOfHost(hostPathOf(dosPath)); }

std::string DosFiles::linkTargetOfHost(const std::string& host) const {
  const State& s = *state_;
  struct stat st {};
  if (host.empty() || lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  char* real = realpath(host.c_str(), nullptr);
  if (real == nullptr) return {};
  const std::string target = real;
  free(real);
  if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const auto parts = pathParts(target);
  std::vector<std::string> below;
  if (!underRoot(pathParts(s.root), parts, below) && !underRoot(pathParts(realOf(s.root)), parts, below)) return {};
  std::string dos = "C:";
  std::vector<std::string> dir;
  for (const auto& c : below) {
    dos += "\\" + (typableHostName(c) ? utf8ToCp437(c) : s.shownName(dir, c));
    dir.push_back(c);
  }
  return dos;
}

std::string DosFiles::spellingOf(const std::string& dosPath) const {
  const State& s = *state_;
  State::Resolved r;
  if (s.resolve(dosPath, r) != DOS_OK) return {};
  std::string out = "C:";
  for (const auto& c : r.dir) out += "\\" + utf8ToCp437(c);
  if (r.hasLast) out += "\\" + (r.host.empty() ? r.typed : utf8ToCp437(r.host));
  if (out.size() == 2) out += "\\";
  return out;
}

namespace {

// One component of a host path on its way to a DOS name: as typed where
// that finds exactly it again, else its alias; the typed form is kept
// beside, for shortening.
struct PathComponent {
  std::string typed, alias, hostDir, host;
  bool fixed = false;  // no shorter form to go to
};

// Whether a host name (cp: in code-page bytes) may stand as typed. Typed as
// it is, a name finds itself, else the one entry that differs from it in
// letter case only, as a typed answer would. Only the others are looked up
// under aliases, which means listing the directory.
// A last component with wildcards that names no entry is a pattern, as a
// shell hands it on when nothing matched: it goes on as typed, and the list
// box shows what it matches.
bool typedAsItIs(const std::string& host, const std::string& cp, bool exists, bool last) {
  return (typableHostName(host) && (exists || !last || creatableName(cp))) ||
         (last && !exists && hasWildcard(cp) && typableHostName(host, true));
}

std::string joinedDosPath(const std::vector<PathComponent>& comps) {
  std::string out = "C:";
  for (const auto& c : comps) out += "\\" + (c.typed.empty() ? c.alias : c.typed);
  if (comps.empty()) out += "\\";
  return out;
}

// The longest component still typed that has a shorter form to try; null
// when none is left.
PathComponent* longestTyped(std::vector<PathComponent>& comps) {
  PathComponent* longest = nullptr;
  for (auto& c : comps)
    if (!c.typed.empty() && !c.fixed && (longest == nullptr || c.typed.size() > longest->typed.size())) longest = &c;
  return longest;
}

}  // namespace

int16_t DosFiles::dosPathOf(const std::string& hostPath, std::string& dosPath) {
  State& s = *state_;
  dosPath.clear();
  if (hostPath.empty() || hostPath.find('\0') != std::string::npos) return DOS_PATH_NOT_FOUND;
  const std::string absolute = hostPath[0] == '/' ? hostPath : s.hostPath(s.cwd) + "/" + hostPath;
  const auto parts = pathParts(absolute);
  std::vector<std::string> below;
  if (!underRoot(pathParts(s.root), parts, below) && !underRoot(pathParts(realOf(s.root)), parts, below))
    return DOS_PATH_NOT_FOUND;

  std::vector<PathComponent> comps;
  std::vector<std::string> dir;
  for (size_t i = 0; i < below.size(); ++i) {
    const std::string& c = below[i];
    const bool last = i + 1 == below.size();
    std::vector<std::string> p = dir;
    p.push_back(c);
    struct stat st {};
    const bool exists = lstat(s.hostPath(p).c_str(), &st) == 0;
    PathComponent comp{{}, {}, s.hostPath(dir), c};
    const std::string cp = utf8ToCp437(c);
    if (typedAsItIs(c, cp, exists, last)) {
      comp.typed = cp;
    } else {
      comp.alias = s.aliasOf(comp.hostDir, c);
      if (comp.alias.empty()) return DOS_PATH_NOT_FOUND;
    }
    comps.push_back(std::move(comp));
    dir.push_back(c);
  }
  // A path longer than an answer can hold goes under aliases, from the
  // longest component down.
  for (std::string out = joinedDosPath(comps);; out = joinedDosPath(comps)) {
    if (out.size() <= DOS_PATH_LIMIT) {
      dosPath = out;
      return DOS_OK;
    }
    PathComponent* longest = longestTyped(comps);
    if (longest == nullptr) return DOS_PATH_NOT_FOUND;
    longest->alias = s.aliasOf(longest->hostDir, longest->host);
    if (longest->alias.empty() || longest->alias.size() >= longest->typed.size()) {
      longest->fixed = true;
    } else {
      longest->typed.clear();
    }
  }
}

}  // namespace brim
