#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "platform/char_case.h"
#include "platform/cp437.h"

namespace brim {

uint32_t FindRecord::fileSize() const {
  return static_cast<uint32_t>(bytes[SIZE_OFFSET]) | static_cast<uint32_t>(bytes[SIZE_OFFSET + 1]) << 8 |
         static_cast<uint32_t>(bytes[SIZE_OFFSET + 2]) << 16 |
         static_cast<uint32_t>(bytes[SIZE_OFFSET + 3]) << 24;
}

std::string FindRecord::name() const {
  std::string out;
  for (int i = NAME_OFFSET; i < SIZE && bytes[static_cast<size_t>(i)] != 0; ++i)
    out += static_cast<char>(bytes[static_cast<size_t>(i)]);
  return out;
}

namespace {

constexpr int MAX_OPEN_FILES = 20;
constexpr DosHandle FIRST_HANDLE = 5;  // 0-4 belong to the standard devices
constexpr size_t KEPT_SEARCHES = 8;

// Host errno to DOS error code. Where the path walk itself finds a missing
// directory it answers 3 without asking errno.
//   ENOENT 2; ENOTDIR, ENAMETOOLONG, ELOOP 3; EMFILE, ENFILE 4;
//   EACCES, EPERM, EISDIR, ETXTBSY, EEXIST, EBUSY, ENOTEMPTY 5;
//   ENOSPC, EDQUOT 5 (a full directory on create; writes report a short
//   count instead); EBADF 6; ENOMEM 8; EXDEV 17; EROFS 19;
//   ENXIO, ENODEV 21 (not ready); EINVAL 1; EIO and anything else 31.
int16_t dosErrorOf(int err) {
  switch (err) {
    case ENOENT: return DOS_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_TOO_MANY_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
    case ENOTEMPTY:
    case ENOSPC:
    case EDQUOT: return DOS_ACCESS_DENIED;
    case EBADF: return DOS_INVALID_HANDLE;
    case ENOMEM: return DOS_OUT_OF_MEMORY;
    case EXDEV: return DOS_NOT_SAME_DEVICE;
    case EROFS: return DOS_WRITE_PROTECTED;
    case ENXIO:
    case ENODEV: return DOS_NOT_READY;
    case EINVAL: return DOS_INVALID_FUNCTION;
    default: return DOS_GENERAL_FAILURE;
  }
}

std::string trimTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Characters a name created on the host may not contain: control bytes,
// wildcards and the drive colon (always a typing slip on this drive).
bool creatableName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || c == '*' || c == '?' || c == ':') return false;
  }
  return true;
}

// A name's trailing dots only say it has no extension; a name of dots
// alone keeps them.
std::string withoutTrailingDots(const std::string& s) {
  const size_t end = s.find_last_not_of('.');
  return end == std::string::npos ? s : s.substr(0, end + 1);
}

// The host form of a new name: the spelling typed, trailing dots dropped.
std::string newHostName(const std::string& typed) { return cp437ToUtf8(withoutTrailingDots(typed)); }

// Characters DOS accepts in a name or extension (bytes 80h-FFh included).
bool dosNameChar(uint8_t b) {
  if (b <= 0x20 || b == 0x7F) return false;
  switch (b) {
    case '"': case '*': case '+': case ',': case '.': case '/': case ':': case ';':
    case '<': case '=': case '>': case '?': case '[': case '\\': case ']': case '|':
      return false;
    default:
      return true;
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

// Blank-padded 11-character name and extension fields, as a directory entry
// holds them; "." and ".." keep their dots in the name field.
std::string paddedFields(const std::string& shown) {
  std::string out(11, ' ');
  if (shown == "." || shown == "..") {
    out.replace(0, shown.size(), shown);
    return out;
  }
  const size_t dot = shown.find('.');
  const std::string base = shown.substr(0, dot).substr(0, 8);
  const std::string ext = dot == std::string::npos ? std::string() : shown.substr(dot + 1).substr(0, 3);
  out.replace(0, base.size(), base);
  out.replace(8, ext.size(), ext);
  return out;
}

// The search template of a wildcard pattern: "*" turns the rest of its
// field into "?", characters beyond a field's width are dropped.
std::string patternFields(const std::string& pattern) {
  const std::string up = upperCase(pattern);
  std::string out(11, ' ');
  size_t i = 0;
  auto field = [&](size_t start, size_t width) {
    size_t pos = 0;
    while (i < up.size() && up[i] != '.') {
      if (up[i] == '*') {
        while (pos < width) out[start + pos++] = '?';
      } else if (pos < width) {
        out[start + pos++] = up[i];
      }
      ++i;
    }
  };
  field(0, 8);
  if (i < up.size() && up[i] == '.') {
    ++i;
    field(8, 3);
  }
  return out;
}

bool fieldsMatch(const std::string& pattern, const std::string& name) {
  for (size_t k = 0; k < 11; ++k)
    if (pattern[k] != '?' && pattern[k] != name[k]) return false;
  return true;
}

void putWord(FindRecord& rec, int offset, uint16_t v) {
  rec.bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(v & 0xFF);
  rec.bytes[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(v >> 8);
}

void putLong(FindRecord& rec, int offset, uint32_t v) {
  putWord(rec, offset, static_cast<uint16_t>(v & 0xFFFF));
  putWord(rec, offset + 2, static_cast<uint16_t>(v >> 16));
}

uint32_t getLong(const FindRecord& rec, int offset) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | rec.bytes[static_cast<size_t>(offset + k)];
  return v;
}

// DOS time and date words of a host time, in local time, clamped to the
// range the date word can hold (1980-2107).
void dosTimeDate(time_t t, uint16_t& time, uint16_t& date) {
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1980-01-01
    return;
  }
  if (tm.tm_year > 207) {
    time = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
    date = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
    return;
  }
  time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  date = static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

// One host directory entry and the 8.3 name it is shown under.
struct DirEntry {
  std::string host;   // host name, UTF-8 as the file system has it
  std::string shown;  // DOS name, code-page bytes, upper case
  std::string cp;     // host name in code-page bytes, when it converts back exactly
};

// The aliases a directory has handed out this session, both ways. An
// alias once given to a host name keeps naming it, even while the entry is
// gone, so that whatever is created or removed beside it never shifts it
// onto another file.
struct AliasBook {
  std::map<std::string, std::string> hostOf;   // alias -> host name
  std::map<std::string, std::string> aliasOf;  // host name -> alias
  std::map<std::string, unsigned> lastTried;   // stem "." ext -> last number tried
};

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
  for (size_t i : needAlias) {
    DirEntry& e = entries[i];
    std::string cp = utf8ToCp437(e.host);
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
        book.hostOf[alias] = e.host;
        book.aliasOf[e.host] = alias;
        e.shown = std::move(alias);
        break;
      }
    }
  }
  return entries;
}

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

// A directory that has not changed for this long is taken to be as it was
// when it was last read, as long as its times, size and link count are
// still the same. Any change after the read stamps it later than that, even
// on file systems that keep times to two seconds only; a directory changed
// more recently is read afresh every time.
constexpr time_t SETTLED_SECONDS = 3;

bool sameDirectoryState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_nlink == b.st_nlink &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool settled(const struct stat& st) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const time_t changed = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
  return now.tv_sec - changed > SETTLED_SECONDS;
}

using NameList = std::shared_ptr<const std::vector<std::string>>;

// The names in a host directory, "." and ".." left out.
NameList readNames(const std::string& hostDir, int& err) {
  auto names = std::make_shared<std::vector<std::string>>();
  DIR* d = opendir(hostDir.c_str());
  if (d == nullptr) {
    err = errno;
    return names;
  }
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names->emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

// The entry whose DOS name (8.3 name or alias) is the typed name; -1 when
// none.
int findShown(const std::vector<DirEntry>& entries, const std::string& typed) {
  const std::string up = upperCase(typed);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].shown == up) return static_cast<int>(i);
  return -1;
}

// A file opened for reading only is read from the host in large pieces:
// loading asks for 512 bytes at a time, and a system call for each of
// them would cost more than the rest of the work.
constexpr size_t READ_AHEAD_BYTES = 65536;

// How a file opened with openForSave takes the new version on close.
enum class SaveWay : uint8_t {
  None,     // an ordinary file
  Fresh,    // there was no file: it is written as it is
  Replace,  // written under a temporary name beside the file
  InPlace,  // written over the file, its old bytes kept aside
  Append,   // added to at its end, its old length kept
};

struct OpenFile {
  int fd = -1;
  uint8_t mode = OPEN_READ;
  std::vector<uint8_t> ahead;  // read from the host, not yet handed out
  size_t aheadPos = 0;
  SaveWay save = SaveWay::None;
  bool writeFailed = false;  // a write failed or came back short
  std::string target;        // the file saved over
  std::string temp;          // Replace: where the new version is written
  std::string backup;        // Replace: where the old version goes; empty for none
  std::vector<uint8_t> old;  // InPlace: the bytes to put back after a failed write
  off_t keptLength = 0;      // Append: the length to cut back to after a failed write

  size_t unread() const { return ahead.size() - aheadPos; }
  void dropAhead() {
    ahead.clear();
    aheadPos = 0;
  }
};

// One directory search: its matches, in the order they are handed out.
struct Search {
  uint32_t serial = 0;
  std::vector<FindRecord> results;
};

// Layout of the reserved bytes of a find record as this layer uses them.
constexpr int RES_DRIVE = 0;      // drive number, 1 = A:
constexpr int RES_TEMPLATE = 1;   // 11-byte search template
constexpr int RES_MASK = 12;      // attribute mask
constexpr int RES_SERIAL = 13;    // search serial, 32-bit
constexpr int RES_INDEX = 17;     // index of the entry in the record, 32-bit

}  // namespace

struct DosFiles::State {
  // Names of settled directories read lately, the latest first. Opening a
  // file looks its directories up several times, and a large directory
  // costs the kernel far more to read than the lookups cost.
  struct Snapshot {
    std::string hostDir;
    struct stat st {};
    NameList names;
  };
  static constexpr size_t SNAPSHOTS_KEPT = 4;
  mutable std::deque<Snapshot> snapshots;

  NameList names(const std::string& hostDir, int& err) const {
    err = 0;
    struct stat st {};
    if (stat(hostDir.c_str(), &st) != 0) {
      err = errno;
      return std::make_shared<std::vector<std::string>>();
    }
    for (const Snapshot& snap : snapshots)
      if (snap.hostDir == hostDir && sameDirectoryState(snap.st, st)) return snap.names;
    NameList read = readNames(hostDir, err);
    if (err == 0 && settled(st)) {
      snapshots.push_front({hostDir, st, read});
      if (snapshots.size() > SNAPSHOTS_KEPT) snapshots.pop_back();
    }
    return read;
  }

  // Aliases handed out this session, by host directory.
  mutable std::map<std::string, AliasBook> aliasBooks;

  // The alias of a host name in a directory, handed out now when it has
  // none: for a name that has no entry yet, or is not listed.
  std::string aliasOf(const std::string& hostDir, const std::string& hostName) const {
    int err = 0;
    for (const auto& e : listing(hostDir, err))
      if (e.host == hostName && e.shown.find('~') != std::string::npos) return e.shown;
    AliasBook& book = aliasBooks[hostDir];
    if (auto known = book.aliasOf.find(hostName); known != book.aliasOf.end()) return known->second;
    // A listing of the names with this one among them gives it the alias it
    // would have beside them; only it is kept from that listing.
    std::vector<std::string> with = *names(hostDir, err);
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

  std::vector<DirEntry> listing(const std::string& hostDir, int& err) const {
    const NameList list = names(hostDir, err);
    return listDirectory(*list, aliasBooks[hostDir]);
  }

  std::string root;              // C:\ on the host; no trailing "/" unless it is "/"
  std::vector<std::string> cwd;  // host names of C:'s current directory below root
  std::array<OpenFile, MAX_OPEN_FILES> files{};
  std::deque<Search> searches;
  uint32_t nextSerial = 1;
  int64_t writeRoom = -1;  // bytes writeFile may still write; below 0: no limit

  std::string hostPath(const std::vector<std::string>& comps) const {
    std::string p = root;
    for (const auto& c : comps) {
      if (p.empty() || p.back() != '/') p += '/';
      p += c;
    }
    return p;
  }

  // A DOS name split into its directory and its last component.
  struct Resolved {
    std::vector<std::string> dir;  // host names of the containing directory
    bool hasLast = false;          // false: the name is the directory itself
    std::string typed;             // last component as typed (code-page bytes)
    std::string host;              // its host name when it exists, else empty
    bool emptyName = false;        // nothing but blanks and a drive was given
  };

  // Walks a DOS name down from C:\ or the current directory. "." and ".."
  // are folded as written, never above the root; with keepDots a final "."
  // or ".." stays as the last component (directory searches find them).
  int16_t resolve(const std::string& dosName, Resolved& out, bool keepDots = false) const {
    out = Resolved{};
    std::string name = trimTrailingBlanks(dosName);
    std::replace(name.begin(), name.end(), '/', '\\');
    if (name.size() >= 2 && name[1] == ':') {
      if (upperCaseChar(static_cast<uint8_t>(name[0])) != 'C') return DOS_INVALID_DRIVE;
      name.erase(0, 2);
    }
    out.emptyName = name.empty();
    struct Part {
      std::string name;
      bool host;
    };
    std::vector<Part> parts;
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
    std::string dotLast;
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

  // Finds a typed component in a host directory: the exact host spelling
  // first (taken without listing the directory), then an alias this
  // directory handed out (its host entry may be gone meanwhile), then the
  // one host name equal to it but for letter case. DOS_FILE_NOT_FOUND when
  // nothing matches; DOS_AMBIGUOUS_NAME when several names match in other
  // letter cases and none exactly, so that no guess ever picks a file.
  int16_t lookup(const std::vector<std::string>& dir, const std::string& typed, std::string& hostName) const {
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
    const auto twins = caseTwins(*names(hostDir, err), up, 2);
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

  // Whether the host entry of a resolved name is there now (an alias may
  // name an entry that has gone).
  bool present(const Resolved& r) const {
    if (r.host.empty()) return false;
    std::vector<std::string> p = r.dir;
    p.push_back(r.host);
    struct stat st {};
    return lstat(hostPath(p).c_str(), &st) == 0;
  }

  // What kind of thing a host path is, following symlinks; a dangling link
  // counts as a system file.
  enum class Kind { Missing, File, Directory, System };
  static Kind kindOf(const std::string& path, struct stat& st) {
    if (stat(path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return Kind::Directory;
      if (S_ISREG(st.st_mode)) return Kind::File;
      return Kind::System;
    }
    if (lstat(path.c_str(), &st) == 0) return Kind::System;
    return Kind::Missing;
  }

  // Read-only as DOS shows it: nobody may write the file, it has no write
  // bit at all. A file that only this user may not write is an ordinary
  // file; writing it fails when it is tried.
  static bool readOnly(const std::string& /*path*/, const struct stat& st) { return (st.st_mode & 0222) == 0; }

  // A leading dot hides nothing on this host: .bashrc is a file to edit,
  // so no entry is ever hidden.
  uint8_t attributeOf(const std::string& path, Kind kind, const struct stat& st) const {
    uint8_t attr = 0;
    switch (kind) {
      case Kind::Directory: attr = ATTR_DIRECTORY; break;
      case Kind::File: attr = ATTR_ARCHIVE | (readOnly(path, st) ? ATTR_READ_ONLY : 0); break;
      default: attr = ATTR_SYSTEM; break;
    }
    return attr;
  }

  void fillEntry(FindRecord& rec, const std::string& path, const std::string& shown, Kind kind,
                 const struct stat& st) const {
    rec.bytes[FindRecord::ATTR_OFFSET] = attributeOf(path, kind, st);
    uint16_t time = 0, date = 0;
    dosTimeDate(st.st_mtime, time, date);
    putWord(rec, FindRecord::TIME_OFFSET, time);
    putWord(rec, FindRecord::DATE_OFFSET, date);
    uint32_t size = 0;
    if (kind == Kind::File)
      size = st.st_size > static_cast<off_t>(0xFFFFFFFFu) ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    putLong(rec, FindRecord::SIZE_OFFSET, size);
    for (int k = 0; k < 13; ++k) {
      const size_t at = static_cast<size_t>(FindRecord::NAME_OFFSET + k);
      rec.bytes[at] = k < static_cast<int>(shown.size()) && k < 12 ? static_cast<uint8_t>(shown[static_cast<size_t>(k)]) : 0;
    }
  }

  // The DOS name a directory shows for one of its host entries.
  std::string shownName(const std::vector<std::string>& dir, const std::string& hostName) const {
    // A valid 8.3 name shows as itself in upper case unless it has a case
    // twin; every other name shows under its alias.
    const std::string hostDir = hostPath(dir);
    const AliasBook& book = aliasBooks[hostDir];
    if (auto known = book.aliasOf.find(hostName); known != book.aliasOf.end()) return known->second;
    const std::string cp = utf8ToCp437(hostName);
    if (validShortName(cp) && cp437ToUtf8(cp) == hostName) {
      std::string up = upperCase(cp);
      int err = 0;
      if (book.hostOf.count(up) == 0 && caseTwins(*names(hostDir, err), up, 2).size() == 1) return up;
    }
    int err = 0;
    for (const auto& e : listing(hostPath(dir), err))
      if (e.host == hostName) return e.shown;
    return upperCase(utf8ToCp437(hostName));
  }

  OpenFile* fileOf(DosHandle h) {
    const int slot = h - FIRST_HANDLE;
    if (slot < 0 || slot >= MAX_OPEN_FILES || files[static_cast<size_t>(slot)].fd < 0) return nullptr;
    return &files[static_cast<size_t>(slot)];
  }

  int16_t takeHandle(int fd, uint8_t mode, DosHandle& handle) {
    for (int slot = 0; slot < MAX_OPEN_FILES; ++slot) {
      auto& f = files[static_cast<size_t>(slot)];
      if (f.fd < 0) {
        // Nothing of the file that had the slot before, above all not its
        // failed write: that would make the next save discard its work.
        f = OpenFile{};
        f.fd = fd;
        f.mode = mode;
        handle = static_cast<DosHandle>(FIRST_HANDLE + slot);
        return DOS_OK;
      }
    }
    close(fd);
    return DOS_TOO_MANY_FILES;
  }

  bool freeSlot() const {
    return std::any_of(files.begin(), files.end(), [](const OpenFile& f) { return f.fd < 0; });
  }

  // Opens a host file that must be a regular file. O_NONBLOCK keeps a FIFO
  // that slipped in from blocking the open; it is cleared once the file is
  // known to be regular.
  int16_t openRegular(const std::string& path, int flags, mode_t mode, int& fd) {
    fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return dosErrorOf(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      fd = -1;
      return DOS_ACCESS_DENIED;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return DOS_OK;
  }
};

namespace {

// Textual normal form of an absolute host path: no empty or "." parts,
// ".." folded, no trailing "/".
std::vector<std::string> pathParts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string c = path.substr(start, end - start);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    start = end + 1;
  }
  return parts;
}

std::string absoluteHost(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return "/" + p;
  return std::string(buf) + "/" + p;
}

bool underRoot(const std::vector<std::string>& root, const std::vector<std::string>& dir,
               std::vector<std::string>& below) {
  if (dir.size() < root.size() || !std::equal(root.begin(), root.end(), dir.begin())) return false;
  below.assign(dir.begin() + static_cast<std::ptrdiff_t>(root.size()), dir.end());
  return true;
}

std::string realOf(const std::string& p) {
  char* r = realpath(p.c_str(), nullptr);
  if (r == nullptr) return p;
  std::string out = r;
  free(r);
  return out;
}

}  // namespace

DosFiles::DosFiles(const std::string& hostRoot, const std::string& hostCwd) : state_(std::make_unique<State>()) {
  State& s = *state_;
  const auto rootParts = pathParts(absoluteHost(hostRoot));
  s.root = "/";
  for (size_t i = 0; i < rootParts.size(); ++i) s.root += (i ? "/" : "") + rootParts[i];
  std::vector<std::string> below;
  if (underRoot(rootParts, pathParts(absoluteHost(hostCwd)), below) ||
      underRoot(pathParts(realOf(s.root)), pathParts(realOf(absoluteHost(hostCwd))), below))
    s.cwd = below;
}

DosFiles::~DosFiles() {
  if (!state_) return;
  for (auto& f : state_->files)
    if (f.fd >= 0) close(f.fd);
}

DosFiles::DosFiles(DosFiles&&) noexcept = default;
DosFiles& DosFiles::operator=(DosFiles&& other) noexcept {
  if (this != &other) {
    DosFiles gone(std::move(*this));  // closes what this one held
    state_ = std::move(other.state_);
  }
  return *this;
}

const std::string& DosFiles::hostRoot() const { return state_->root; }

uint8_t DosFiles::currentDrive() const { return 2; }

void DosFiles::selectDrive(uint8_t) {
  // C: is the only drive; selecting any other keeps it.
}

int16_t DosFiles::getCurrentDirectory(uint8_t drive, std::string& dir) const {
  if (drive != 0 && drive != 3) return DOS_INVALID_DRIVE;
  const State& s = *state_;
  dir.clear();
  std::vector<std::string> parent;
  for (const auto& c : s.cwd) {
    if (!dir.empty()) dir += '\\';
    dir += s.shownName(parent, c);
    parent.push_back(c);
  }
  return DOS_OK;
}

int16_t DosFiles::changeDirectory(const std::string& path) {
  State& s = *state_;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  if (r.emptyName) return DOS_PATH_NOT_FOUND;
  std::vector<std::string> target = r.dir;
  if (r.hasLast) {
    if (r.host.empty()) return DOS_PATH_NOT_FOUND;
    target.push_back(r.host);
    struct stat st {};
    if (stat(s.hostPath(target).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_PATH_NOT_FOUND;
  }
  // A directory that may not be searched would leave every relative name
  // failing; it is refused, and the current directory stays.
  if (access(s.hostPath(target).c_str(), X_OK) != 0) return errno == EACCES ? int16_t{DOS_ACCESS_DENIED} : dosErrorOf(errno);
  s.cwd = target;
  return DOS_OK;
}

int16_t DosFiles::findFirst(const std::string& pattern, uint8_t attrMask, FindRecord& rec) {
  State& s = *state_;
  State::Resolved r;
  const int16_t err = s.resolve(pattern, r, true);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;

  struct Candidate {
    std::string host, shown;
  };
  std::vector<Candidate> candidates;
  const bool atRoot = r.dir.empty();
  const bool dotName = r.typed == "." || r.typed == "..";
  const std::string tmpl = dotName ? paddedFields(r.typed) : patternFields(r.typed);
  if (dotName) {
    if (!atRoot) candidates.push_back({r.typed, r.typed});
  } else if (hasWildcard(r.typed)) {
    int listErr = 0;
    const auto entries = s.listing(s.hostPath(r.dir), listErr);
    if (listErr != 0) return listErr == ENOENT ? int16_t{DOS_PATH_NOT_FOUND} : dosErrorOf(listErr);
    if (!atRoot) {
      candidates.push_back({".", "."});
      candidates.push_back({"..", ".."});
    }
    for (const auto& e : entries) candidates.push_back({e.host, e.shown});
    std::erase_if(candidates, [&](const Candidate& c) { return !fieldsMatch(tmpl, paddedFields(c.shown)); });
  } else if (!r.host.empty()) {
    candidates.push_back({r.host, s.shownName(r.dir, r.host)});
  }

  Search search;
  for (const auto& c : candidates) {
    std::vector<std::string> p = r.dir;
    if (c.host == "..") {
      if (!p.empty()) p.pop_back();
    } else if (c.host != ".") {
      p.push_back(c.host);
    }
    const std::string path = s.hostPath(p);
    struct stat st {};
    const State::Kind kind = State::kindOf(path, st);
    if (kind == State::Kind::Missing) continue;
    FindRecord found;
    s.fillEntry(found, path, c.shown, kind, st);
    const uint8_t special = found.attribute() & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
    if ((special & ~attrMask) != 0) continue;
    search.results.push_back(found);
  }
  if (search.results.empty()) return DOS_FILE_NOT_FOUND;
  std::stable_sort(search.results.begin(), search.results.end(), [](const FindRecord& a, const FindRecord& b) {
    const std::string na = a.name(), nb = b.name();
    const int ra = na == "." ? 0 : na == ".." ? 1 : 2;
    const int rb = nb == "." ? 0 : nb == ".." ? 1 : 2;
    if (ra != rb) return ra < rb;
    return na < nb;
  });

  search.serial = s.nextSerial++;
  if (s.nextSerial == 0) s.nextSerial = 1;
  for (auto& res : search.results) {
    res.bytes[RES_DRIVE] = 3;
    for (int k = 0; k < 11; ++k) res.bytes[static_cast<size_t>(RES_TEMPLATE + k)] = static_cast<uint8_t>(tmpl[static_cast<size_t>(k)]);
    res.bytes[RES_MASK] = attrMask;
    putLong(res, RES_SERIAL, search.serial);
  }
  rec = search.results.front();
  putLong(rec, RES_INDEX, 0);
  s.searches.push_back(std::move(search));
  while (s.searches.size() > KEPT_SEARCHES) s.searches.pop_front();
  return DOS_OK;
}

int16_t DosFiles::findNext(FindRecord& rec) {
  State& s = *state_;
  const uint32_t serial = getLong(rec, RES_SERIAL);
  const uint32_t next = getLong(rec, RES_INDEX) + 1;
  for (const auto& search : s.searches) {
    if (search.serial != serial) continue;
    if (next >= search.results.size()) return DOS_NO_MORE_FILES;
    rec = search.results[next];
    putLong(rec, RES_INDEX, next);
    return DOS_OK;
  }
  return DOS_NO_MORE_FILES;
}

int16_t DosFiles::createFile(const std::string& path, uint8_t attr, DosHandle& handle) {
  State& s = *state_;
  if ((attr & (ATTR_VOLUME | ATTR_DIRECTORY)) != 0) return DOS_ACCESS_DENIED;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_PATH_NOT_FOUND : DOS_ACCESS_DENIED;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  std::vector<std::string> p = r.dir;
  int fd = -1;
  if (!r.host.empty()) {
    p.push_back(r.host);
    const std::string host = s.hostPath(p);
    struct stat st {};
    const State::Kind kind = State::kindOf(host, st);
    if (kind == State::Kind::Directory || kind == State::Kind::System) return DOS_ACCESS_DENIED;
    if (kind == State::Kind::File && s.readOnly(host, st)) return DOS_ACCESS_DENIED;
    const int16_t e = s.openRegular(host, O_RDWR | O_CREAT | O_TRUNC, 0666, fd);
    if (e != DOS_OK) return e;
  } else {
    if (!creatableName(r.typed)) return DOS_PATH_NOT_FOUND;
    p.push_back(newHostName(r.typed));
    const mode_t mode = (attr & ATTR_READ_ONLY) ? 0444 : 0666;
    const int16_t e = s.openRegular(s.hostPath(p), O_RDWR | O_CREAT | O_TRUNC, mode, fd);
    if (e != DOS_OK) return e;
  }
  return s.takeHandle(fd, OPEN_READ_WRITE, handle);
}

int16_t DosFiles::createNewFile(const std::string& path, DosHandle& handle) {
  State& s = *state_;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_PATH_NOT_FOUND : DOS_ACCESS_DENIED;
  if (s.present(r)) return DOS_FILE_EXISTS;
  if (r.host.empty() && !creatableName(r.typed)) return DOS_PATH_NOT_FOUND;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  std::vector<std::string> p = r.dir;
  p.push_back(r.host.empty() ? newHostName(r.typed) : r.host);
  // O_EXCL settles a race with another process: nothing is ever replaced.
  const int fd = open(s.hostPath(p).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? static_cast<int16_t>(DOS_FILE_EXISTS) : dosErrorOf(errno);
  return s.takeHandle(fd, OPEN_READ_WRITE, handle);
}

int16_t DosFiles::openFile(const std::string& path, uint8_t mode, DosHandle& handle) {
  State& s = *state_;
  const uint8_t access = mode & 7;  // the upper bits are sharing modes
  if (access > OPEN_READ_WRITE) return DOS_INVALID_ACCESS;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_FILE_NOT_FOUND : DOS_ACCESS_DENIED;
  if (r.host.empty()) return DOS_FILE_NOT_FOUND;
  std::vector<std::string> p = r.dir;
  p.push_back(r.host);
  const std::string host = s.hostPath(p);
  struct stat st {};
  const State::Kind kind = State::kindOf(host, st);
  if (kind == State::Kind::Missing) return DOS_FILE_NOT_FOUND;
  if (kind != State::Kind::File) return DOS_ACCESS_DENIED;
  if (access != OPEN_READ && s.readOnly(host, st)) return DOS_ACCESS_DENIED;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  const int flags = access == OPEN_READ ? O_RDONLY : access == OPEN_WRITE ? O_WRONLY : O_RDWR;
  int fd = -1;
  const int16_t e = s.openRegular(host, flags, 0, fd);
  if (e != DOS_OK) return e;
  return s.takeHandle(fd, access, handle);
}

int16_t DosFiles::readFile(DosHandle handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  if (f->mode == OPEN_WRITE) return DOS_ACCESS_DENIED;
  if (f->mode == OPEN_READ) {
    while (got < count) {
      if (f->unread() > 0) {
        const size_t take = std::min<size_t>(f->unread(), count - got);
        std::memcpy(buffer + got, f->ahead.data() + f->aheadPos, take);
        f->aheadPos += take;
        got = static_cast<uint16_t>(got + take);
        continue;
      }
      f->ahead.resize(READ_AHEAD_BYTES);
      f->aheadPos = 0;
      ssize_t n = 0;
      do {
        n = read(f->fd, f->ahead.data(), f->ahead.size());
      } while (n < 0 && errno == EINTR);
      f->ahead.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (n < 0) return got > 0 ? int16_t{DOS_OK} : dosErrorOf(errno);
      if (n == 0) break;
    }
    return DOS_OK;
  }
  while (got < count) {
    const ssize_t n = read(f->fd, buffer + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return got > 0 ? int16_t{DOS_OK} : dosErrorOf(errno);
    }
    if (n == 0) break;
    got = static_cast<uint16_t>(got + n);
  }
  return DOS_OK;
}

int16_t DosFiles::writeFile(DosHandle handle, const uint8_t* buffer, uint16_t count, uint16_t& written) {
  written = 0;
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  if (f->mode == OPEN_READ) return DOS_ACCESS_DENIED;
  if (count == 0) {
    // A write of nothing sets the file's length to the current position.
    const off_t at = lseek(f->fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(f->fd, at) != 0) return dosErrorOf(errno);
    return DOS_OK;
  }
  State& s = *state_;
  const uint16_t allowed = s.writeRoom >= 0 && s.writeRoom < count ? static_cast<uint16_t>(s.writeRoom) : count;
  while (written < allowed) {
    const ssize_t n = write(f->fd, buffer + written, allowed - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      f->writeFailed = true;
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return DOS_OK;  // disk full: short count
      return written > 0 ? int16_t{DOS_OK} : dosErrorOf(errno);
    }
    if (n == 0) break;
    written = static_cast<uint16_t>(written + n);
  }
  if (s.writeRoom >= 0) s.writeRoom -= written;
  if (written < count) f->writeFailed = true;
  return DOS_OK;
}

int16_t DosFiles::seekFile(DosHandle handle, int32_t offset, uint8_t origin, uint32_t& position) {
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  off_t to = 0;
  int whence = SEEK_SET;
  switch (origin) {
    case SEEK_FROM_START: to = static_cast<off_t>(static_cast<uint32_t>(offset)); break;
    case SEEK_FROM_CURRENT: to = static_cast<off_t>(offset) - static_cast<off_t>(f->unread()); whence = SEEK_CUR; break;
    case SEEK_FROM_END: to = offset; whence = SEEK_END; break;
    default: return DOS_INVALID_FUNCTION;
  }
  const off_t at = lseek(f->fd, to, whence);
  if (at < 0) return dosErrorOf(errno);
  f->dropAhead();
  position = at > static_cast<off_t>(0xFFFFFFFFu) ? 0xFFFFFFFFu : static_cast<uint32_t>(at);
  return DOS_OK;
}

namespace {
// Puts the new version of a saved file in place, or leaves the old one.
int16_t finishSave(OpenFile& f);
}  // namespace

int16_t DosFiles::closeFile(DosHandle handle) {
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  if (f->save != SaveWay::None) return finishSave(*f);
  const int fd = f->fd;
  f->fd = -1;
  f->dropAhead();
  f->ahead.shrink_to_fit();
  if (close(fd) != 0 && errno != EINTR) return dosErrorOf(errno);
  return DOS_OK;
}

int16_t DosFiles::deleteFile(const std::string& path) {
  State& s = *state_;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_FILE_NOT_FOUND : DOS_ACCESS_DENIED;
  if (r.host.empty()) return DOS_FILE_NOT_FOUND;
  std::vector<std::string> p = r.dir;
  p.push_back(r.host);
  const std::string host = s.hostPath(p);
  struct stat st {};
  const State::Kind kind = State::kindOf(host, st);
  if (kind == State::Kind::Missing) return DOS_FILE_NOT_FOUND;
  if (kind != State::Kind::File || s.readOnly(host, st)) return DOS_ACCESS_DENIED;
  if (unlink(host.c_str()) != 0) return dosErrorOf(errno);
  return DOS_OK;
}

int16_t DosFiles::renameFile(const std::string& from, const std::string& to) {
  State& s = *state_;
  State::Resolved src, dst;
  int16_t err = s.resolve(from, src);
  if (err != DOS_OK) return err;
  if (!src.hasLast) return src.emptyName ? DOS_FILE_NOT_FOUND : DOS_ACCESS_DENIED;
  if (src.host.empty()) return DOS_FILE_NOT_FOUND;
  err = s.resolve(to, dst);
  if (err == DOS_INVALID_DRIVE) return DOS_NOT_SAME_DEVICE;
  if (err != DOS_OK) return err;
  if (!dst.hasLast) return dst.emptyName ? DOS_PATH_NOT_FOUND : DOS_ACCESS_DENIED;
  if (s.present(dst)) return DOS_ACCESS_DENIED;  // DOS never replaces a file on rename
  if (dst.host.empty() && !creatableName(dst.typed)) return DOS_PATH_NOT_FOUND;
  std::vector<std::string> a = src.dir, b = dst.dir;
  a.push_back(src.host);
  b.push_back(dst.host.empty() ? newHostName(dst.typed) : dst.host);
  const std::string oldPath = s.hostPath(a), newPath = s.hostPath(b);
  if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return DOS_OK;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return dosErrorOf(errno);
  // The file system cannot refuse to replace by itself: a hard link does
  // (files only), else check first and rename.
  struct stat st {};
  if (lstat(oldPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    if (link(oldPath.c_str(), newPath.c_str()) == 0) {
      if (unlink(oldPath.c_str()) != 0) {
        const int e = errno;
        unlink(newPath.c_str());
        return dosErrorOf(e);
      }
      return DOS_OK;
    }
    if (errno == EEXIST || errno == EXDEV) return dosErrorOf(errno);
  }
  if (lstat(newPath.c_str(), &st) == 0) return DOS_ACCESS_DENIED;
  if (rename(oldPath.c_str(), newPath.c_str()) != 0) return dosErrorOf(errno);
  return DOS_OK;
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

namespace {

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

// Undo a rename, never over a name something else has taken meanwhile.
bool renameBack(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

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

int16_t DosFiles::dosPathOf(const std::string& hostPath, std::string& dosPath) {
  State& s = *state_;
  dosPath.clear();
  if (hostPath.empty() || hostPath.find('\0') != std::string::npos) return DOS_PATH_NOT_FOUND;
  const std::string absolute = hostPath[0] == '/' ? hostPath : s.hostPath(s.cwd) + "/" + hostPath;
  const auto parts = pathParts(absolute);
  std::vector<std::string> below;
  if (!underRoot(pathParts(s.root), parts, below) && !underRoot(pathParts(realOf(s.root)), parts, below))
    return DOS_PATH_NOT_FOUND;

  // Each component as typed where that finds exactly it again, else its
  // alias; the typed forms are kept beside, for shortening.
  struct Component {
    std::string typed, alias, hostDir, host;
    bool fixed = false;  // no shorter form to go to
  };
  std::vector<Component> comps;
  std::vector<std::string> dir;
  for (size_t i = 0; i < below.size(); ++i) {
    const std::string& c = below[i];
    const bool last = i + 1 == below.size();
    std::vector<std::string> p = dir;
    p.push_back(c);
    struct stat st {};
    const bool exists = lstat(s.hostPath(p).c_str(), &st) == 0;
    Component comp{{}, {}, s.hostPath(dir), c};
    const std::string cp = utf8ToCp437(c);
    // Typed as it is, a name finds itself, else the one entry that differs
    // from it in letter case only, as a typed answer would. Only the
    // others are looked up under aliases, which means listing the
    // directory.
    // A last component with wildcards that names no entry is a pattern, as
    // a shell hands it on when nothing matched: it goes on as typed, and the
    // list box shows what it matches.
    if (typableHostName(c) && (exists || !last || creatableName(cp))) {
      comp.typed = cp;
    } else if (last && !exists && hasWildcard(cp) && typableHostName(c, true)) {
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
  auto join = [&] {
    std::string out = "C:";
    for (const auto& c : comps) out += "\\" + (c.typed.empty() ? c.alias : c.typed);
    if (comps.empty()) out += "\\";
    return out;
  };
  for (std::string out = join();; out = join()) {
    if (out.size() <= DOS_PATH_LIMIT) {
      dosPath = out;
      return DOS_OK;
    }
    Component* longest = nullptr;
    for (auto& c : comps)
      if (!c.typed.empty() && !c.fixed && (longest == nullptr || c.typed.size() > longest->typed.size())) longest = &c;
    if (longest == nullptr) return DOS_PATH_NOT_FOUND;
    longest->alias = s.aliasOf(longest->hostDir, longest->host);
    if (longest->alias.empty() || longest->alias.size() >= longest->typed.size()) {
      longest->fixed = true;
    } else {
      longest->typed.clear();
    }
  }
}

void DosFiles::setWriteRoom(int64_t bytes) { state_->writeRoom = bytes; }

HostFileState DosFiles::hostFileState(const std::string& hostPath) const {
  HostFileState out;
  struct stat st {};
  if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) return out;
  out.exists = true;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  out.size = static_cast<int64_t>(st.st_size);
  out.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
  out.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return out;
}

bool DosFiles::hostWritable(const std::string& hostPath) const {
  struct stat st {};
  return stat(hostPath.c_str(), &st) == 0 && !State::readOnly(hostPath, st) && access(hostPath.c_str(), W_OK) == 0;
}

namespace {

std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A new file beside path, under a name of its own that nothing else has,
// readable and writable by its owner only until it is given its bits.
int makeTemporary(const std::string& dir, std::string& made) {
  std::string templ = (dir == "/" ? std::string() : dir) + "/.brimlock-save-XXXXXX";
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd >= 0) made = templ;
  return fd;
}

bool writeAll(int fd, const uint8_t* data, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, std::vector<uint8_t>& out) {
  out.clear();
  std::vector<uint8_t> piece(READ_AHEAD_BYTES);
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, piece.data(), piece.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.insert(out.end(), piece.begin(), piece.begin() + n);
    at += n;
  }
}

// Give a new file the owner, group and bits of the file it stands in for.
// True when all three took: otherwise the new file would not be the same
// file to its users, and the save must go another way.
bool takeOwnerAndBits(int fd, const struct stat& like) {
  // The owner first: changing it may clear set-id bits the mode restores.
  // Either may be refused to an ordinary user.
  if (fchown(fd, like.st_uid, like.st_gid) != 0) {
  }
  if (fchmod(fd, like.st_mode & 07777) != 0) {
  }
  struct stat made {};
  return fstat(fd, &made) == 0 && made.st_uid == like.st_uid && made.st_gid == like.st_gid &&
         (made.st_mode & 07777) == (like.st_mode & 07777);
}

// A copy of bytes under path, replacing whatever had that name in one
// step; nothing under path changes when the copy cannot be completed.
bool copyInto(const std::string& path, const std::vector<uint8_t>& bytes, const struct stat& like) {
  std::string temp;
  const int fd = makeTemporary(parentOf(path), temp);
  if (fd < 0) return false;
  static_cast<void>(takeOwnerAndBits(fd, like));
  const bool written = writeAll(fd, bytes.data(), bytes.size(), 0) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace

int16_t DosFiles::openForSave(const std::string& hostPath, const std::string& backupName, DosHandle& handle) {
  State& s = *state_;
  if (hostPath.empty()) return DOS_PATH_NOT_FOUND;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  // Through a link the file behind it is saved, and the link stays.
  std::string target = hostPath;
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(hostPath.c_str(), nullptr);
    if (real == nullptr) return DOS_ACCESS_DENIED;  // a dangling link, as for createFile
    target = real;
    free(real);
  }
  const std::string dir = parentOf(target);
  int fd = -1;
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return dosErrorOf(errno);
    struct stat dirSt {};
    if (stat(dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) return DOS_PATH_NOT_FOUND;
    const int16_t e = s.openRegular(target, O_RDWR | O_CREAT | O_TRUNC, 0666, fd);
    if (e != DOS_OK) return e;
    const int16_t taken = s.takeHandle(fd, OPEN_READ_WRITE, handle);
    if (taken == DOS_OK) s.fileOf(handle)->save = SaveWay::Fresh;
    return taken;
  }
  if (!S_ISREG(st.st_mode)) return DOS_ACCESS_DENIED;
  if (!hostWritable(target)) return DOS_ACCESS_DENIED;

  // The backup: the entry of exactly that host name, else the one entry
  // that differs from it in letter case only (an older backup made under
  // another spelling), else a new entry of that name. None off the drive,
  // and none that is the file itself (a file named like its own backup,
  // or a link to it).
  std::string backup;
  std::vector<std::string> below;
  if (!backupName.empty() && backupName.find('/') == std::string::npos && creatableName(backupName) &&
      (underRoot(pathParts(s.root), pathParts(dir), below) || underRoot(pathParts(realOf(s.root)), pathParts(dir), below))) {
    std::string name = backupName;
    std::string twin;
    const std::string spelled = utf8ToCp437(backupName);
    if (cp437ToUtf8(spelled) == backupName && s.lookup(below, spelled, twin) == DOS_OK) name = twin;
    backup = (dir == "/" ? std::string() : dir) + "/" + name;
    const HostFileState there = hostFileState(backup);
    if (backup == target || (there.exists && there.device == static_cast<uint64_t>(st.st_dev) &&
                             there.inode == static_cast<uint64_t>(st.st_ino)))
      backup.clear();
    // An older backup that is read-only, or not a file, is left alone, as
    // DOS would refuse to delete it.
    struct stat old {};
    if (!backup.empty() && lstat(backup.c_str(), &old) == 0 &&
        (S_ISDIR(old.st_mode) || (S_ISREG(old.st_mode) && State::readOnly(backup, old))))
      backup.clear();
  }

  // Beside it, when the file can be replaced by a new one that is the same
  // file to everyone: one name, a directory that takes new entries, and an
  // owner and bits the new file can have.
  const bool dirWritable = access(dir.c_str(), W_OK | X_OK) == 0;
  if (st.st_nlink == 1 && dirWritable) {
    std::string temp;
    fd = makeTemporary(dir, temp);
    if (fd >= 0 && !takeOwnerAndBits(fd, st)) {
      close(fd);
      unlink(temp.c_str());
      fd = -1;
    }
    if (fd >= 0) {
      const int16_t taken = s.takeHandle(fd, OPEN_READ_WRITE, handle);
      if (taken != DOS_OK) {
        unlink(temp.c_str());
        return taken;
      }
      OpenFile& f = *s.fileOf(handle);
      f.save = SaveWay::Replace;
      f.target = target;
      f.temp = temp;
      f.backup = backup;
      return DOS_OK;
    }
  }

  // Over the file itself: its old bytes are kept until the new ones are in.
  // A file this user may write but not read cannot be written over safely.
  if (access(target.c_str(), R_OK) != 0) return DOS_CANNOT_KEEP_OLD;
  const int16_t e = s.openRegular(target, O_RDWR, 0, fd);
  if (e != DOS_OK) return e;
  std::vector<uint8_t> old;
  if (!readAll(fd, old)) {
    close(fd);
    return DOS_CANNOT_KEEP_OLD;
  }
  if (!backup.empty() && dirWritable) static_cast<void>(copyInto(backup, old, st));
  const int16_t taken = s.takeHandle(fd, OPEN_READ_WRITE, handle);
  if (taken != DOS_OK) return taken;
  OpenFile& f = *s.fileOf(handle);
  f.save = SaveWay::InPlace;
  f.target = target;
  f.old = std::move(old);
  return DOS_OK;
}

int16_t DosFiles::openForAppend(const std::string& path, DosHandle& handle) {
  const int16_t e = openFile(path, OPEN_WRITE, handle);
  if (e != DOS_OK) return e;
  OpenFile& f = *state_->fileOf(handle);
  const off_t end = lseek(f.fd, 0, SEEK_END);
  if (end < 0) {
    const int err = errno;
    static_cast<void>(closeFile(handle));
    return dosErrorOf(err);
  }
  f.save = SaveWay::Append;
  f.keptLength = end;
  return DOS_OK;
}

namespace {

int16_t finishSave(OpenFile& f) {
  const int fd = f.fd;
  const SaveWay way = f.save;
  const bool failed = f.writeFailed;
  const std::string target = std::move(f.target), temp = std::move(f.temp), backup = std::move(f.backup);
  std::vector<uint8_t> old = std::move(f.old);
  const off_t keptLength = f.keptLength;
  f.fd = -1;
  f.keptLength = 0;
  f.save = SaveWay::None;
  f.writeFailed = false;
  f.dropAhead();

  int err = 0;
  switch (way) {
    case SaveWay::None:
    case SaveWay::Fresh:
      if (close(fd) != 0 && errno != EINTR) err = errno;
      break;
    case SaveWay::Replace: {
      // The new version must be on the disk before it takes the name.
      if (!failed && fsync(fd) != 0) err = errno;
      if (close(fd) != 0 && errno != EINTR && err == 0) err = errno;
      if (failed || err != 0) {
        unlink(temp.c_str());
        break;
      }
      // The old file becomes the backup in one step (an older backup goes
      // in the same step), through a second name, so that the file's own
      // name always holds a complete version. Where the file system has no
      // hard links the file is renamed instead.
      bool movedAside = false;
      if (!backup.empty()) {
        const std::string second = temp + ".old";
        if (link(target.c_str(), second.c_str()) == 0) {
          if (rename(second.c_str(), backup.c_str()) != 0) unlink(second.c_str());
        } else if (errno != EEXIST) {
          movedAside = rename(target.c_str(), backup.c_str()) == 0;
        }
      }
      if (rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        if (movedAside) static_cast<void>(renameBack(backup, target));
        unlink(temp.c_str());
      }
      break;
    }
    case SaveWay::InPlace: {
      const off_t end = lseek(fd, 0, SEEK_CUR);
      if (!failed && (end < 0 || ftruncate(fd, end) != 0 || fsync(fd) != 0)) err = errno;
      if (failed || err != 0) {
        // The old bytes go back where they were; those blocks are the
        // file's already, so putting them back needs no room.
        if (!writeAll(fd, old.data(), old.size(), 0) || ftruncate(fd, static_cast<off_t>(old.size())) != 0 ||
            fsync(fd) != 0)
          err = errno != 0 ? errno : EIO;
      }
      if (close(fd) != 0 && errno != EINTR && err == 0) err = errno;
      break;
    }
    case SaveWay::Append: {
      // The added bytes count only once they are on the disk. Otherwise
      // the file loses them again; cutting it needs no room.
      if (!failed && fsync(fd) != 0) err = errno;
      if ((failed || err != 0) && (ftruncate(fd, keptLength) != 0 || fsync(fd) != 0)) err = errno != 0 ? errno : EIO;
      if (close(fd) != 0 && errno != EINTR && err == 0) err = errno;
      break;
    }
  }
  return err == 0 ? int16_t{DOS_OK} : dosErrorOf(err);
}

}  // namespace

}  // namespace brim
