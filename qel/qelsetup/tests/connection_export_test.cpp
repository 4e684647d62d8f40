// The post-installation connection test, called through libqelsetup.so as the installer calls
// it, against the test's own server: a connection, a port where nothing listens that the user
// corrects before Retry, no login, a missing firebird.conf and a missing installation; and what
// the library exports.
#include "setup_fixture.h"

#include "qel/common/qel_tool_credentials.h"
#include "qel/qelsetup/qelsetup_strings.h"
#include "support/registry.h"
#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <set>

namespace connection_export_test {

namespace {

using namespace qelsetup_strings;

constexpr const char* kService = "QEL Database Server";
constexpr const char* kCaption = "QEL Setup";

TEST_F(QelSetupTest, ConnectionTestThroughTheSharedLibrarySucceedsAgainstTheServer)
{
    QVS_SKIP_UNLESS_ROOT("own the machine-wide registry store, which the loaded setup library believes only as root's");
    const SetupLibrary* library = LoadSetupLibrary();
    // Has to stop the test here, as the pointer is used below.
    ASSERT_TRUE(library);
    // An unexpected box is answered with Cancel, which gives 0 and fails the test at once instead
    // of trying again.
    UserStandIn user([](const SeenBox&) { return QMessageBox::Cancel; });
    EXPECT_EQ(library->PostInstallDbmsConnectionTest(nullptr, kService, kCaption), 1);
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(QelSetupTest, ConnectionTestAsksAgainUntilTheCorrectedPortConnects)
{
    QVS_SKIP_UNLESS_ROOT("own the machine-wide registry store, which the loaded setup library believes only as root's");
    const SetupLibrary* library = LoadSetupLibrary();
    ASSERT_TRUE(library);
    const LoopbackSocket nobody(false);
    WritePort(nobody.Port());
    // The port is corrected before Retry is given back, so the test passes only if the library
    // reads the port anew for each attempt and doesn't keep the first one.
    UserStandIn user([this](const SeenBox&) {
        WritePort(Server().PortText());
        return QMessageBox::Retry;
    });
    EXPECT_EQ(library->PostInstallDbmsConnectionTest(nullptr, kService, kCaption), 1);
    // One box means two attempts: the first on the dead port, the second on the corrected one.
    ASSERT_EQ(user.boxes.size(), 1u);
    const SeenBox& box = user.boxes[0];
    // The text names the old port, because the box was made before the correction. This export
    // uses the restore's ending for its cancel text.
    EXPECT_EQ(box.text, Expected(kConnectFailed, {nobody.Port(), kService}) + Expected(kRestoreCancelSuffix));
    // Looks for the plain words as well, since a mistake in the shared text would be in the
    // expected string too.
    EXPECT_NE(box.text.find("TCP port " + nobody.Port() + "."), std::string::npos);
    EXPECT_EQ(box.title, kCaption);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::Retry | QMessageBox::Cancel);
}

// The blocks build on each other and can't change places: each takes away one more thing, first
// the login, then firebird.conf, then the installation itself.
TEST_F(QelSetupTest, ConnectionTestWithoutLoginConfigurationFileOrInstallationFails)
{
    QVS_SKIP_UNLESS_ROOT("own the machine-wide registry store, which the loaded setup library believes only as root's");
    const SetupLibrary* library = LoadSetupLibrary();
    ASSERT_TRUE(library);
    {
        // No credentials file: the server is never asked, the attempt fails as a refusal.
        ASSERT_TRUE(support::Registry::DeleteValue(support::RegistryRoot::LocalMachine, kQelPathsKey,
                                                   kQelCredentialsValue));
        UserStandIn user([](const SeenBox&) { return QMessageBox::Cancel; });
        EXPECT_EQ(library->PostInstallDbmsConnectionTest(nullptr, kService, kCaption), 0);
        ASSERT_EQ(user.boxes.size(), 1u);
        // The port can still be read at this point, so the box names it, with the same text as
        // when nothing listens.
        EXPECT_EQ(user.boxes[0].text,
                  Expected(kConnectFailed, {Server().PortText(), kService}) + Expected(kRestoreCancelSuffix));
    }
    {
        // No firebird.conf: the user is asked to correct it, and gives up.
        std::filesystem::remove(Installation() + "/DBMS/firebird.conf");
        UserStandIn user([](const SeenBox&) { return QMessageBox::Cancel; });
        EXPECT_EQ(library->PostInstallDbmsConnectionTest(nullptr, kService, kCaption), 0);
        // The login is still missing here, yet the box is about the port: the port is looked for
        // before the login matters.
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].text,
                  Expected(kNoPort, {Installation() + "/DBMS/firebird.conf"}) + Expected(kRestoreCancelSuffix));
    }
    {
        // No installation: the missing library is said once; there is nothing to retry.
        ForgetInstallation();
        UserStandIn user([](const SeenBox&) { return QMessageBox::Ok; });
        EXPECT_EQ(library->PostInstallDbmsConnectionTest(nullptr, kService, kCaption), 0);
        ASSERT_EQ(user.boxes.size(), 1u);
        // With the installation forgotten, the folder in front of "/Win32" is empty, so this is
        // the whole path in the message.
        EXPECT_EQ(user.boxes[0].text,
                  "The DBMS client library file (libfbclient.so.2) can't be found in the folder /Win32");
        EXPECT_EQ(user.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(user.boxes[0].buttons, QMessageBox::Ok);
    }
}

// The names that the library's dynamic symbol table defines.
std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
    const std::string file = test_util::read_file(path);
    std::set<std::string> names;
    // A file too short for an ELF header gives no names, which fails the test below, as it expects
    // three.
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    // Reads the bytes in place as a 64-bit ELF file. The header leads to the section table, and
    // each section's offset counts from the start of the file.
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the index of the section with its names, and st_name is
        // an offset into that section.
        const char* strings = file.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        // The section's size gives the number of symbols: at 24 bytes each, 240 bytes hold 10.
        for (std::size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s) {
            // Undefined symbols are those the library needs from others, and local ones can't be
            // linked to. What remains, weak symbols included, is what it offers.
            if (symbols[s].st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbols[s].st_info) != STB_LOCAL)
                names.insert(strings + symbols[s].st_name);
        }
    }
    return names;
}

TEST(QelSetupLibrary, ExportsOnlyItsThreeFunctions)
{
    // Comparing whole sets catches both a missing function and an extra one, such as a helper that
    // was left visible.
    EXPECT_EQ(DefinedDynamicSymbols(QVS_QELSETUP_LIBRARY),
              (std::set<std::string>{"BackupQelCallerIdDatabase", "PostInstallDbmsConnectionTest",
                                     "RestoreQelCallerIdDatabase"}));
}

}  // namespace

}  // namespace connection_export_test
