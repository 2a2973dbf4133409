// Directory searches (find first / find next): the matches of a pattern,
// handed out one by one in the 43-byte record, whose reserved bytes keep
// the search's place; the last few searches are kept to go on from.
#include "platform/dos_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/char_case.h"
#include "platform/dos_files_state.h"

namespace brim {

uint32_t FindRecord::fileSize() const {
  return static_cast<uint32_t>(bytes[SIZE_OFFSET]) | static_cast<uint32_t>(bytes[SIZE_OFFSET + 1]) << 8 |
         static_cast<uint32_t>(bytes[SIZE_OFFSET + 2]) << 16 | static_cast<uint32_t>(bytes[SIZE_OFFSET + 3]) << 24;
}

std::string FindRecord::name() const {
  std::string out;
  for (int i = NAME_OFFSET; i < SIZE && bytes[static_cast<size_t>(i)] != 0; ++i)
    out += static_cast<char>(bytes[static_cast<size_t>(i)]);
  return out;
}

using dosfs::dosErrorOf;
using dosfs::hasWildcard;
using dosfs::Search;
using dosfs::SearchCandidate;

namespace {

constexpr size_t KEPT_SEARCHES = 8;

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

// Layout of the reserved bytes of a find record as this layer uses them.
constexpr int RES_DRIVE = 0;     // drive number, 1 = A:
constexpr int RES_TEMPLATE = 1;  // 11-byte search template
constexpr int RES_MASK = 12;     // attribute mask
constexpr int RES_SERIAL = 13;   // search serial, 32-bit
constexpr int RES_INDEX = 17;    // index of the entry in the record, 32-bit

}  // namespace

uint8_t DosFiles::State::attributeOf(const std::string& path, Kind kind, const struct stat& st) const {
  uint8_t attr = 0;
  switch (kind) {
    case Kind::Directory: attr = ATTR_DIRECTORY; break;
    case Kind::File: attr = ATTR_ARCHIVE | (readOnly(path, st) ? ATTR_READ_ONLY : 0); break;
    default: attr = ATTR_SYSTEM; break;
  }
  return attr;
}

void DosFiles::State::fillEntry(FindRecord& rec, const std::string& path, const std::string& shown, Kind kind,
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
    rec.bytes[at] =
        k < static_cast<int>(shown.size()) && k < 12 ? static_cast<uint8_t>(shown[static_cast<size_t>(k)]) : 0;
  }
}

// The entries a search name may find before the attribute mask is
// applied: "." or ".." by name (none at the root), every entry that
// matches a wildcard pattern ("." and ".." among them below the root), or
// the one entry a plain name finds.
int16_t DosFiles::State::searchCandidates(const Resolved& r, const std::string& tmpl,
                                          std::vector<SearchCandidate>& candidates) const {
  const bool atRoot = r.dir.empty();
  const bool dotName = r.typed == "." || r.typed == "..";
  if (dotName) {
    if (!atRoot) candidates.push_back({r.typed, r.typed});
  } else if (hasWildcard(r.typed)) {
    int listErr = 0;
    const auto entries = listing(hostPath(r.dir), listErr);
    if (listErr != 0) return listErr == ENOENT ? int16_t{DOS_PATH_NOT_FOUND} : dosErrorOf(listErr);
    if (!atRoot) {
      candidates.push_back({".", "."});
      candidates.push_back({"..", ".."});
    }
    for (const auto& e : entries) candidates.push_back({e.host, e.shown});
    std::erase_if(candidates, [&](const SearchCandidate& c) { return !fieldsMatch(tmpl, paddedFields(c.shown)); });
  } else if (!r.host.empty()) {
    candidates.push_back({r.host, shownName(r.dir, r.host)});
  }
  return DOS_OK;
}

namespace {

// "." first, then "..", then the names in order.
void sortForListing(std::vector<FindRecord>& results) {
  std::stable_sort(results.begin(), results.end(), [](const FindRecord& a, const FindRecord& b) {
    const std::string na = a.name(), nb = b.name();
    const int ra = na == "." ? 0 : na == ".." ? 1 : 2;
    const int rb = nb == "." ? 0 : nb == ".." ? 1 : 2;
    if (ra != rb) return ra < rb;
    return na < nb;
  });
}

// The reserved bytes every record of a search carries: findNext finds the
// search again by its serial.
void stampSearch(Search& search, const std::string& tmpl, uint8_t attrMask) {
  for (auto& res : search.results) {
    res.bytes[RES_DRIVE] = 3;
    for (int k = 0; k < 11; ++k)
      res.bytes[static_cast<size_t>(RES_TEMPLATE + k)] = static_cast<uint8_t>(tmpl[static_cast<size_t>(k)]);
    res.bytes[RES_MASK] = attrMask;
    putLong(res, RES_SERIAL, search.serial);
  }
}

}  // namespace

int16_t DosFiles::findFirst(const std::string& pattern, uint8_t attrMask, FindRecord& rec) {
  State& s = *state_;
  State::Resolved r;
  const int16_t err = s.resolve(pattern, r, true);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;

  const bool dotName = r.typed == "." || r.typed == "..";
  const std::string tmpl = dotName ? paddedFields(r.typed) : patternFields(r.typed);
  std::vector<SearchCandidate> candidates;
  const int16_t listed = s.searchCandidates(r, tmpl, candidates);
  if (listed != DOS_OK) return listed;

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
  sortForListing(search.results);

  search.serial = s.nextSerial++;
  if (s.nextSerial == 0) s.nextSerial = 1;
  stampSearch(search, tmpl, attrMask);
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

}  // namespace brim
