// Part of a test run without the superuser's rights.
//
// The superuser may write every file and every directory, so a file the
// user may read but not write, or a directory that refuses new entries,
// only behaves as such for an ordinary user. Run as the superuser, the
// object hands a directory tree to the user and group "nobody" and takes
// those as the process's real and effective ids for its lifetime, keeping
// the superuser as the saved id to come back to. Run as an ordinary user
// it changes nothing: that user's own rights already apply.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace brim::test {

class OrdinaryUser {
 public:
  static constexpr uid_t NOBODY = 65534;

  // notHanded: paths in the tree that stay the superuser's, as another
  // user's files.
  explicit OrdinaryUser(const std::string& ownTree, const std::set<std::string>& notHanded = {})
      : wasSuperuser_(geteuid() == 0) {
    if (!wasSuperuser_) return;
    std::error_code ec;
    hand(ownTree);
    for (const auto& e : std::filesystem::recursive_directory_iterator(ownTree, ec))
      if (notHanded.count(e.path().string()) == 0) hand(e.path().string());
    EXPECT_EQ(setresgid(NOBODY, NOBODY, 0), 0);
    EXPECT_EQ(setresuid(NOBODY, NOBODY, 0), 0);
  }
  ~OrdinaryUser() {
    if (!wasSuperuser_) return;
    EXPECT_EQ(setresuid(0, 0, 0), 0);
    EXPECT_EQ(setresgid(0, 0, 0), 0);
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  static void hand(const std::string& path) { EXPECT_EQ(lchown(path.c_str(), NOBODY, NOBODY), 0) << path; }

  bool wasSuperuser_;
};

}  // namespace brim::test
