// The lock keys where no X server tells them: what a Wayland key event's
// native modifiers say, and the part chosen offscreen, which says nothing.

#include "platform/window/LockKeys.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Checks which lock keys a modifier mask can tell, and what the watch made under the offscreen
// platform reports. Each constant is a single bit, so the table can join them with | and show that
// Shift and Control change neither answer.
constexpr quint32 kShift = 1u << 0, kLock = 1u << 1, kControl = 1u << 2, kMod2 = 1u << 4;

} // namespace

TEST(LockKeys, WaylandModifiersTellCapsAndNumNeverScroll) {
    struct Case {
        const char* what;
        quint32 modifiers;
        bool bCaps, bNum;
    };
    const Case cases[] = {
        {"nothing locked", 0, false, false},
        {"Caps Lock", kLock, true, false},
        {"Num Lock (Mod2)", kMod2, false, true},
        {"both, with Shift and Control held", kLock | kMod2 | kShift | kControl, true, true},
        {"Shift alone is no lock", kShift, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LockKeyStates states = LockKeysFromModifiers(c.modifiers);
        // The comparison is with a filled optional, so a lock that is off must be told as false;
        // an empty optional would not match.
        EXPECT_EQ(states[LockKey::caps], std::optional<bool>(c.bCaps));
        EXPECT_EQ(states[LockKey::num], std::optional<bool>(c.bNum));
        EXPECT_FALSE(states[LockKey::scroll].has_value()) << "no modifier tells Scroll Lock";
    }
}

TEST(LockKeys, OffscreenNothingIsTold) {
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    const std::unique_ptr<CLockKeyWatch> pWatch = AfxCreateLockKeyWatch();
    ASSERT_NE(pWatch, nullptr);
    EXPECT_EQ(pWatch->States(), LockKeyStates());
}

int main(int argc, char** argv) {
    // platformName() is empty until an application object exists, so this one is made before the
    // tests run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
