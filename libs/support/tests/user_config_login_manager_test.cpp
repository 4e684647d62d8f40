#include "support/user_config_login_manager.h"

#include "support/registry.h"

#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace user_config_login_manager_test {

namespace {

class UserConfigLogin : public ::testing::Test {
protected:
    test_util::ScratchFolder m_folder;
    test_util::ScopedEnv m_root{"QVS_REGISTRY_ROOT", m_folder.path().string()};
    UserConfigLoginManager m_manager;
};

TEST_F(UserConfigLogin, NothingSavedLeavesThePathAlone)
{
    std::string path = "before";
    EXPECT_FALSE(m_manager.LoadConfigFile(path, false));
    EXPECT_FALSE(m_manager.LoadConfigFile(path, true));
    EXPECT_EQ(path, "before");
}

TEST_F(UserConfigLogin, NormalAndDemoModesKeepTheirOwnLastConfiguration)
{
    ASSERT_TRUE(m_manager.SaveConfigFile("North sector.cfg", false));
    std::string path = "before";
    EXPECT_FALSE(m_manager.LoadConfigFile(path, true)) << "demo mode has none yet";
    EXPECT_EQ(path, "before");

    ASSERT_TRUE(m_manager.SaveConfigFile("Demo ü.cfg", true));
    ASSERT_TRUE(m_manager.SaveConfigFile("South sector.cfg", false));
    EXPECT_TRUE(m_manager.LoadConfigFile(path, false));
    EXPECT_EQ(path, "South sector.cfg");
    EXPECT_TRUE(m_manager.LoadConfigFile(path, true));
    EXPECT_EQ(path, "Demo ü.cfg");

    // Where other readers of the user's store find it.
    using support::Registry;
    using support::RegistryRoot;
    EXPECT_EQ(Registry::ReadString(RegistryRoot::CurrentUser, "SOFTWARE\\VRN\\QVS9700", "ConfigFile"),
              std::optional<std::string>("South sector.cfg"));
    EXPECT_EQ(Registry::ReadString(RegistryRoot::CurrentUser, "SOFTWARE\\VRN\\QVS9700Demo", "ConfigFile"),
              std::optional<std::string>("Demo ü.cfg"));
    EXPECT_EQ(Registry::ReadString(RegistryRoot::LocalMachine, "SOFTWARE\\VRN\\QVS9700", "ConfigFile"), std::nullopt);
}

// The name is joined with the configuration folder: one that would reach out of it is not used.
TEST_F(UserConfigLogin, ANameThatLeavesTheFolderCountsAsNone)
{
    for (const char* name : {"../North sector.cfg", "sub/North sector.cfg", "sub\\North sector.cfg", "..",
                             "/srv/North sector.cfg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_manager.SaveConfigFile(name, false));
        test_util::LogCapture log;
        std::string path = "before";
        EXPECT_FALSE(m_manager.LoadConfigFile(path, false));
        EXPECT_EQ(path, "before");
        EXPECT_EQ(log.texts(), std::vector<std::string>{"The last configuration file name [" + std::string(name) +
                                                        "] is not a plain file name; it is not used"});
    }
}

TEST_F(UserConfigLogin, AnEmptyNameCountsAsNone)
{
    ASSERT_TRUE(m_manager.SaveConfigFile("", false));
    std::string path = "before";
    EXPECT_FALSE(m_manager.LoadConfigFile(path, false));
    EXPECT_EQ(path, "before");
}

TEST_F(UserConfigLogin, AStoreThatCannotBeWrittenGivesFalse)
{
    const std::string notAFolder = m_folder / "plain";
    test_util::write_file(notAFolder, "x");
    ::setenv("QVS_REGISTRY_ROOT", notAFolder.c_str(), 1);
    EXPECT_FALSE(m_manager.SaveConfigFile("a.cfg", false));
    std::string path;
    EXPECT_FALSE(m_manager.LoadConfigFile(path, false));
}

}  // namespace

}  // namespace user_config_login_manager_test
