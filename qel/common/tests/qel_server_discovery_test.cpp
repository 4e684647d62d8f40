// Finding the caller-ID server of this computer: the folders below the installation folder that
// the registry store names, the port and the authentication mode that firebird.conf gives, and
// the login of Windows authentication.
#include "qel/common/qel_server_discovery.h"
#include "qel/common/qel_tool_credentials.h"

#include "support/registry.h"
#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace qel_server_discovery_test {

namespace {

using support::Registry;
using support::RegistryRoot;
using test_util::write_file;

// Gives each test its own installation folder and its own registry store, both inside one scratch
// folder, so that no test sees the computer's real settings or another test's values.
class QelServerDiscoveryTest : public ::testing::Test {
protected:
    // The DBMS folder is made here but firebird.conf is not, so a test that writes none meets a
    // missing file.
    void SetUp() override { std::filesystem::create_directories(m_folder.path() / "QEL" / "DBMS"); }

    std::string Installation() const { return m_folder / "QEL"; }
    void SetInstallation(const std::string& folder)
    {
        ASSERT_TRUE(Registry::WriteString(RegistryRoot::LocalMachine, kQelExeKey, "", folder));
    }
    // Writes firebird.conf of the installation with the lines.
    void WriteConf(const std::string& lines) { write_file(Installation() + "/DBMS/firebird.conf", lines); }

    test_util::ScratchFolder m_folder{"qvs-qel-discovery"};
    // Declared after the scratch folder because its path is built from it; members are initialised
    // in that order and destroyed in reverse.
    test_util::ScopedEnv m_registry{"QVS_REGISTRY_ROOT", m_folder / "store"};
};

// The registry value is returned just as written, while the paths built from it lose one trailing
// slash or backslash, so the three spellings give the same folders.
TEST_F(QelServerDiscoveryTest, FoldersFollowTheInstallationFolderWithOrWithoutItsTrailingSeparator)
{
    // No value: nothing but the client folder's own name, which stands for nothing.
    EXPECT_EQ(GetQelExeFolder(), "");
    EXPECT_EQ(GetDbmsBinFolder(), "");
    EXPECT_EQ(GetDbmsClientFolder(), "/Win32");
    EXPECT_EQ(GetFirebirdConfPath(), "");
    EXPECT_EQ(ReadRemoteServicePort(), "");
    EXPECT_EQ(ReadAuthenticationMode(), kQelAuthenticationUnreadable);

    const std::string folder = Installation();
    for (const std::string& written : {folder, folder + "/", folder + "\\"}) {
        SetInstallation(written);
        EXPECT_EQ(GetQelExeFolder(), written);
        EXPECT_EQ(GetDbmsBinFolder(), folder + "/DBMS/bin") << written;
        EXPECT_EQ(GetDbmsClientFolder(), folder + "/DBMS/bin/Win32") << written;
        EXPECT_EQ(GetFirebirdConfPath(), folder + "/DBMS/firebird.conf") << written;
    }
}

TEST_F(QelServerDiscoveryTest, PortIsThatOfTheLastCountingLine)
{
    SetInstallation(Installation());
    // A missing file gives no port at all; the callers say so.
    EXPECT_EQ(ReadRemoteServicePort(), "");
    struct Case {
        const char* conf;
        const char* port;
    };
    // Blanks are removed and letters lowered before the key is compared, so "Remote Service Port"
    // counts, while "RemoteServicePortX" fails at the equals sign. The value ends at its first
    // character that is no digit: "30a57" gives 30 and "x1" gives nothing, hence the default. An
    // empty last line also resets an earlier 3051 to 3050.
    const Case cases[] = {
        {"#RemoteServicePort = 3055\nRemote Service Port = 3056\nRemoteServicePortX = 9\n", "3056"},
        {"RemoteServicePort = 30a57\n", "30"},
        {"RemoteServicePort = 3051\r\nREMOTESERVICEPORT=3052\r\n# a comment\r\n", "3052"},
        {"RemoteServicePort = 3051\nRemoteServicePort =\n", "3050"},
        {"RemoteServicePort = x1\n", "3050"},
        {"RemoteServicePort\t=\t4000 # the test port\n", "4000"},
        {"DefaultDbCachePages = 2048\n", "3050"},
        {"", "3050"},
    };
    // Each round overwrites the same file, so this also shows that nothing is cached between
    // reads.
    for (const Case& c : cases) {
        WriteConf(c.conf);
        EXPECT_EQ(ReadRemoteServicePort(), c.port) << c.conf;
    }
}

TEST_F(QelServerDiscoveryTest, AuthenticationModeIsThatOfTheLastCountingLine)
{
    SetInstallation(Installation());
    // The modes are written as plain numbers, so the test also fixes the values of the
    // enumeration.
    struct Case {
        const char* conf;
        int mode;
        bool native;
        bool windows;
    };
    // The whole value must match once the part from "#" on is gone: "trusted # only" is mode 3,
    // but "trustedonly" is unknown and allows neither login. In the last case the commented line
    // is skipped and the later "native" replaces "mixed". "AuthServer" is a different key, so the
    // native default stays.
    const Case cases[] = {
        {"Authentication = Native\n", 2, true, false},
        {"authentication = trusted # only\n", 3, false, true},
        {"AUTHENTICATION=\n", 2, true, false},
        {"AuthServer = Srp\n", 2, true, false},
        {"Authentication = kerberos\n", 1, false, false},
        {"Authentication = MIXED # both kinds\n", 4, true, true},
        {"Authentication = trustedonly\n", 1, false, false},
        {"Authentication = mixed\n#Authentication = trusted\nAuthentication = native\n", 2, true, false},
    };
    for (const Case& c : cases) {
        WriteConf(c.conf);
        EXPECT_EQ(ReadAuthenticationMode(), c.mode) << c.conf;
        EXPECT_EQ(IsNativeAuthenticationAllowed(), c.native) << c.conf;
        EXPECT_EQ(IsWindowsAuthenticationAllowed(), c.windows) << c.conf;
    }
}

TEST_F(QelServerDiscoveryTest, UnicodeFileWithByteOrderMarkReadsAsAnEightBitOne)
{
    SetInstallation(Installation());
    const std::string text = "#RemoteServicePort = 3055\r\nRemote Service Port = 3056\r\nAuthentication = trusted\r\n";
    // The bytes FF FE mark little-endian UTF-16. The text is plain ASCII, so a zero byte after
    // each character is the complete encoding.
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    WriteConf(utf16);
    // The commented 3055 must still be skipped and the key with blanks still found, so the text
    // has to be decoded before the lines are examined.
    EXPECT_EQ(ReadRemoteServicePort(), "3056");
    EXPECT_EQ(ReadAuthenticationMode(), kQelAuthenticationTrusted);
}

TEST_F(QelServerDiscoveryTest, LocalServerLoginComesFromTheNamedCredentialsFileAndIsNeverLogged)
{
    const std::string credentials = m_folder / "login";
    write_file(credentials, "setup_user\nS3cret-pass\n");
    // Only the owner may read the file now, which the accepted login below depends on.
    ASSERT_EQ(::chmod(credentials.c_str(), 0600), 0);

    // No file named: no login, so the client refuses to connect.
    QelDbmsConnectionSettings settings = LocalServerSettings("3051");
    EXPECT_EQ(settings.WindowsAuthentication, 1);
    EXPECT_EQ(settings.Host, "127.0.0.1");
    EXPECT_EQ(settings.Port, "3051");
    EXPECT_EQ(settings.User, "");

    // The same call now finds a login, because the registry is asked afresh each time.
    ASSERT_TRUE(Registry::WriteString(RegistryRoot::LocalMachine, kQelPathsKey, kQelCredentialsValue, credentials));
    settings = LocalServerSettings("3051");
    EXPECT_EQ(settings.User, "setup_user");
    EXPECT_EQ(settings.Password, "S3cret-pass");

    // A file others may read is refused, and the refusal names the file, never its content.
    test_util::LogCapture log;
    // Only the permissions change here; the content and the registry value stay as they were, so
    // the lost login is due to the mode alone.
    ASSERT_EQ(::chmod(credentials.c_str(), 0644), 0);
    settings = LocalServerSettings("3051");
    EXPECT_EQ(settings.User, "");
    EXPECT_EQ(settings.Password, "");
    EXPECT_TRUE(log.contains(credentials));
    EXPECT_FALSE(log.contains("setup_user"));
    // Looking for just the beginning of the password also catches a message that holds only part
    // of it.
    EXPECT_FALSE(log.contains("S3cret"));
}

}  // namespace

}  // namespace qel_server_discovery_test
