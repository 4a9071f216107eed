/*
 * Checks how the documents folder is found and how text is converted between wide and multibyte
 * form. EnvVar objects set up the environment and TempDir holds the configuration files. The
 * folder comes from XDG_DOCUMENTS_DIR if set, then from user-dirs.dirs, and else is Documents
 * under the home folder. The environment belongs to the whole process, so the EnvVar objects must
 * live until the lookup is done.
 */
#include "Platform/Shell.h"
#include "tests/support/TempDir.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets or unsets an environment variable for the scope.
class EnvVar {
public:
    // A null value unsets the variable. The old value is copied because setenv may invalidate the
    // pointer from getenv; the name is kept as a pointer and must outlive the object.
    EnvVar(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char *name_;
    std::optional<std::string> old_;
};

TEST(KnownFolders, DocumentsFolderFollowsTheXdgRules) {
    testing_support::TempDir dir;
    const std::string home = dir.Path().string() + "/home";
    EnvVar h("HOME", home.c_str());
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    {
        EnvVar docs("XDG_DOCUMENTS_DIR", "$HOME/Papers/");
        // $HOME is expanded and the closing slash dropped.
        EXPECT_EQ(platform::DocumentsFolder(), home + "/Papers");
    }
    EnvVar docs("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents"); // no user-dirs.dirs

    dir.Write("home/.config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\r\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n");
    EXPECT_EQ(platform::DocumentsFolder(), home + "/Dokumente");

    // The literal is split because a hex escape would otherwise take the following c as another
    // digit.
    dir.Write("cfg/user-dirs.dirs", "  XDG_DOCUMENTS_DIR=\"/srv/d\xC3\xB6"
                                    "cs\"\n");
    const std::string cfg = dir.Path().string() + "/cfg";
    // Destructors run in reverse order, so this one puts back the unset state before the outer
    // config restores the value from before the test.
    EnvVar config2("XDG_CONFIG_HOME", cfg.c_str());
    EXPECT_EQ(platform::DocumentsFolder(), "/srv/d\xC3\xB6"
                                           "cs");

    PWSTR wide = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &wide), S_OK);
    EXPECT_EQ(std::wstring(wide), L"/srv/d\u00F6cs");
    CoTaskMemFree(wide);
}

TEST(KnownFolders, WideAndMultibyteTextRoundTrip) {
    std::string out;
    ASSERT_TRUE(platform::WideToMultibyte(L"a\u00E9\u20AC\U0001F600", out, 260));
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::MultibyteToWide(out), L"a\u00E9\u20AC\U0001F600");
    // The stray byte 0xFF and the lead byte cut off at the end each become one replacement
    // character.
    EXPECT_EQ(platform::MultibyteToWide("x\xFFy\xC3"), L"x\uFFFDy\uFFFD");
    // A text that does not fit with its terminating zero leaves the result empty.
    EXPECT_FALSE(platform::WideToMultibyte(L"abcd", out, 4));
    EXPECT_EQ(out, "");
    // The limit counts the terminating zero: "abc" needs exactly 4, "abcd" needs 5.
    EXPECT_TRUE(platform::WideToMultibyte(L"abc", out, 4));
    EXPECT_EQ(out, "abc");
}

} // namespace
