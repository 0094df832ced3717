/*
 * Tests loading the remote device library and choosing a remote device. The fixture loads the test
 * library twice: once through TarvioLibrary::Load for the code under test, and once with dlopen to
 * reach two test-only functions that open the virtual remote in a temporary folder and send it
 * text commands. The tests then read, write and capture through the library's six functions, and
 * use the commands to make those functions report false. The load tests check that each error
 * names the missing file or every missing function. The factory tests check the order
 * OpenRemoteDevice follows: a library beside the program first, then the virtual remote, and no
 * device when the remote is locked.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "device/FactoryTable.h"
#include "device/RemoteDeviceFactory.h"
#include "device/SignalSynthesiser.h"
#include "device/TarvioLibrary.h"
#include "device/VirtualRemote.h"
#include "format/BasicInfo.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TemporaryFolder.h"

namespace kv::device {
namespace {

namespace fs = std::filesystem;

// Cuts a read-back buffer at its first NUL byte; with none, find gives npos and substr keeps the
// whole text.
std::string UpToFirstZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// The test's own libtarvio.so, a virtual remote behind the six C functions,
// with two functions more to open it in a folder and to play with it.
class TarvioLibraryTest : public testing::Test {
  protected:
    void SetUp() override {
        // Any assertion failing in SetUp ends the test before its body runs, so every test body
        // can rely on library_, open_ and command_ being set.
        TarvioLibrary::Loaded loaded = TarvioLibrary::Load(KV_TEST_TARVIO_LIBRARY);
        ASSERT_TRUE(loaded.library) << loaded.error;
        library_ = std::move(loaded.library);
        // A second handle on the same library reaches its test functions.
        handle_ = ::dlopen(KV_TEST_TARVIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr);
        open_ = reinterpret_cast<bool (*)(const char*)>(::dlsym(handle_, "kvtest_tarvio_open"));
        command_ =
            reinterpret_cast<bool (*)(const char*)>(::dlsym(handle_, "kvtest_tarvio_command"));
        ASSERT_TRUE(open_ && command_);
        // Opens the virtual remote in this test's folder; the calls through library_ have a remote
        // to reach only after this.
        ASSERT_TRUE(open_(folder_.Path().c_str()));
    }
    void TearDown() override {
        if (open_ != nullptr) {
            open_(nullptr);  // releases the remote's lock before the folder goes
        }
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }

    // Declared first, so the folder is built before the other members and destroyed after them,
    // which is after TearDown has closed the remote.
    test::TemporaryFolder folder_{"tarvio"};
    std::unique_ptr<TarvioLibrary> library_;
    void* handle_ = nullptr;
    bool (*open_)(const char*) = nullptr;
    bool (*command_)(const char*) = nullptr;
};

TEST_F(TarvioLibraryTest, ReadsThroughTheLibrarysFunctions) {
    EXPECT_TRUE(library_->link_state());
    EXPECT_EQ(ReadBasicInfo(*library_), format::WriteBasicInfo(DefaultRemoteIdentity()));
    EXPECT_EQ(UpToFirstZero(ReadKeyCodeTable(*library_)), FactoryKeyCodeTable());
    EXPECT_EQ(library_->Origin(), KV_TEST_TARVIO_LIBRARY);
}

TEST_F(TarvioLibraryTest, WritesAndCapturesThroughTheLibrarysFunctions) {
    // Carries no NUL, so the read-back, cut at its first zero, must equal it exactly.
    const std::string table =
        "0001"
        "00CF0A00040E0002"
        "11223344"
        "5566";
    ASSERT_TRUE(library_->WCodeDataKVHOTEL(table.c_str()));
    EXPECT_EQ(UpToFirstZero(ReadKeyCodeTable(*library_)), table);

    ASSERT_TRUE(library_->SetCodeCarrierWave());
    // A press with no repeat frames, so the capture must match the synthesiser's output for the
    // same NEC request through an ideal receiver.
    ASSERT_TRUE(command_("press nec 4 8"));
    EXPECT_EQ(UpToFirstZero(ReadCapture(*library_)),
              SynthesiseCapture({IrProtocol::Nec, 0x04, 0x08, 0, false}, kIdealReceiver));
}

TEST_F(TarvioLibraryTest, FalseResultsComeThrough) {
    // While unplugged, each library function that is called must report false; plugging back in
    // must restore the link.
    ASSERT_TRUE(command_("unplug"));
    EXPECT_FALSE(library_->link_state());
    EXPECT_EQ(ReadBasicInfo(*library_), "");
    EXPECT_FALSE(library_->SetCodeCarrierWave());
    EXPECT_FALSE(library_->WCodeDataKVHOTEL("0000"));
    EXPECT_FALSE(library_->RBasicInfo(nullptr));
    ASSERT_TRUE(command_("plug"));
    EXPECT_TRUE(library_->link_state());
}

TEST(TarvioLibraryLoad, MissingFileIsExplained) {
    const TarvioLibrary::Loaded loaded = TarvioLibrary::Load("/nonexistent/libtarvio.so");
    EXPECT_FALSE(loaded.library);
    EXPECT_NE(loaded.error.find("/nonexistent/libtarvio.so"), std::string::npos) << loaded.error;
}

TEST(TarvioLibraryLoad, LibraryWithoutTheFunctionsIsRefusedNamingThem) {
    // libm.so.6 loads but has none of the six functions, so the one error must name each of them.
    const TarvioLibrary::Loaded loaded = TarvioLibrary::Load("libm.so.6");
    EXPECT_FALSE(loaded.library);
    for (const char* name : {"link_state", "RBasicInfo", "RCodeTypeDataKVhotel",
                             "SetCodeCarrierWave", "RCollectCodeInfo", "WCodeDataKVHOTEL"}) {
        EXPECT_NE(loaded.error.find(name), std::string::npos) << loaded.error;
    }
}

class RemoteDeviceFactoryTest : public testing::Test {
  protected:
    RemoteDeviceSearch Search() const {
        return {programFolder_.Path(), remoteFolder_.Path(), false};
    }

    test::TemporaryFolder programFolder_{"program"};
    test::TemporaryFolder remoteFolder_{"virtual-remote"};
    test::FakeClock clock_;
};

TEST_F(RemoteDeviceFactoryTest, PrefersTheLibraryBesideTheProgram) {
    // A copy of the test library beside the program is chosen over the virtual remote, whose
    // folder must stay empty.
    fs::copy_file(KV_TEST_TARVIO_LIBRARY, programFolder_.Path() / "libtarvio.so");
    const RemoteDeviceChoice choice = OpenRemoteDevice(Search(), clock_);
    ASSERT_TRUE(choice.device) << (choice.problem ? choice.problem->detail : std::string());
    EXPECT_EQ(choice.virtualRemote, nullptr);
    EXPECT_NE(dynamic_cast<TarvioLibrary*>(choice.device.get()), nullptr);
    EXPECT_NE(choice.description.find("libtarvio.so"), std::string::npos);
    // Nothing was opened in the virtual remote's folder.
    EXPECT_TRUE(fs::is_empty(remoteFolder_.Path()));
}

TEST_F(RemoteDeviceFactoryTest, FallsBackToTheVirtualRemote) {
    const RemoteDeviceChoice choice = OpenRemoteDevice(Search(), clock_);
    ASSERT_TRUE(choice.device) << (choice.problem ? choice.problem->detail : std::string());
    ASSERT_NE(choice.virtualRemote, nullptr);
    EXPECT_EQ(choice.virtualRemote, dynamic_cast<VirtualRemote*>(choice.device.get()));
    EXPECT_EQ(choice.virtualRemote->Folder(), remoteFolder_.Path());
}

TEST_F(RemoteDeviceFactoryTest, BrokenLibraryBesideTheProgramFallsBackToo) {
    // A file that dlopen cannot load makes the factory fall back to the virtual remote, with "not
    // loaded" in the description.
    std::ofstream(programFolder_.Path() / "libtarvio.so") << "not a library";
    const RemoteDeviceChoice choice = OpenRemoteDevice(Search(), clock_);
    ASSERT_NE(choice.virtualRemote, nullptr);
    EXPECT_NE(choice.description.find("not loaded"), std::string::npos) << choice.description;
}

TEST_F(RemoteDeviceFactoryTest, NoDeviceWhenTheVirtualRemoteIsInUse) {
    // first stays alive and keeps the remote's lock, so the second open must fail with InUse and
    // give no device.
    const RemoteDeviceChoice first = OpenRemoteDevice(Search(), clock_);
    ASSERT_TRUE(first.device);
    const RemoteDeviceChoice second = OpenRemoteDevice(Search(), clock_);
    EXPECT_FALSE(second.device);
    ASSERT_TRUE(second.problem);
    EXPECT_EQ(second.problem->fault, VirtualRemoteFault::InUse);
}

}  // namespace
}  // namespace kv::device
