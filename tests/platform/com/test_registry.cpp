// The component registry file and object creation by class id, with the calendar library as
// the component.
#include "calendar/kadrix_ids.h"
#include "calendar/testing/kadrix_test_registry.h"
#include "platform/com/registry.h"
#include "platform/com/runtime.h"
#include "tests/support/fulldisk.h"
#include "tests/support/standin.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

namespace reg = com::registry;

class ComRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("tamrel-com-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        reg::setPath((m_dir / "registry.ini").string());
    }
    void TearDown() override
    {
        com::CoFreeUnusedLibraries();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};

bool libraryLoaded()
{
    void* h = ::dlopen(kadrix::testing::builtLibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    ::dlclose(h);
    return true;
}

// A registry file that cannot be read (a pipe whose writer comes only after many seconds, a link to
// /dev/zero, a file far larger than a settings file may be) reads as empty at once and takes no change
// (not even a component's own registration), so that it is never replaced by a registry that lost
// what it held; fileState says why, for start-up to tell.
TEST_F(ComRegistry, AFileThatCannotBeReadReadsAsEmptyAtOnceAndTakesNoChange)
{
    using platform::win::OpenResult;
    const QString file = QString::fromStdString((m_dir / "registry.ini").string());
    EXPECT_EQ(reg::fileState(), OpenResult::Missing);
    ASSERT_TRUE(reg::setValue("Root", "", "kept"));
    EXPECT_EQ(reg::fileState(), OpenResult::Opened);
    for (const auto kind : testsupport::StandIn::kKinds) {
        const testsupport::StandIn standIn(kind, file);
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        struct stat before;
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &before), 0);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(
            reg::fileState(), kind == testsupport::StandIn::OverSize ? OpenResult::TooLarge : OpenResult::NotAFile);
        EXPECT_FALSE(reg::value("Root"));
        EXPECT_FALSE(reg::setValue("Root", "", "lost"));
        EXPECT_TRUE(com::failed(com::registerServer(kadrix::testing::builtLibraryFile())));
        EXPECT_LT(clock.elapsed(), 5000);
        struct stat after;
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "left as it is";
        EXPECT_EQ(after.st_size, before.st_size) << "left as it is";
    }
}

// A change is written whole into the file where the system's links lead: a registry.ini that is a link
// (to the user's own copy among the user's dotfiles) stays a link and its target takes the change; on
// a full disk the file is left as it was, no new file is left beside it, and the failure carries the
// system's cause, which a component library's registration hands on to its caller.
TEST_F(ComRegistry, AChangeIsWrittenWholeWhereTheLinkLeadsOrNotAtAllWithItsCause)
{
    const auto text = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::filesystem::create_directories(m_dir / "dotfiles");
    const std::filesystem::path target = m_dir / "dotfiles" / "registry.ini";
    std::ofstream(target) << "[Kept]\n@=yes\n";
    std::filesystem::create_symlink("dotfiles/registry.ini", m_dir / "registry.ini");
    ASSERT_TRUE(reg::setValue("Added", "", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "registry.ini")) << "the link stays a link";
    EXPECT_NE(text(target).find("[Added]"), std::string::npos);
    EXPECT_NE(text(target).find("[Kept]"), std::string::npos);
    EXPECT_EQ(reg::lastChangeError(), 0);

    const QString full = QString::fromStdString((m_dir / "full").string());
    const testsupport::FullDisk disk(full, { { "registry.ini", "[Kept]\n@=yes\n" } });
    if (!disk.holds())
        GTEST_SKIP() << "no full disk can be made here (it needs the superuser)";
    reg::setPath((m_dir / "full" / "registry.ini").string());
    EXPECT_FALSE(reg::setValue("Lost", "", std::string(8192, 'x')));
    EXPECT_EQ(reg::lastChangeError(), ENOSPC);
    EXPECT_EQ(text(m_dir / "full" / "registry.ini"), "[Kept]\n@=yes\n") << "left as it was";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "full"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { ".filler", "registry.ini", "registry.ini.lock" }))
        << "no new file is left beside it";
    const com::HRESULT hr = com::registerServer(kadrix::testing::builtLibraryFile());
    EXPECT_EQ(com::errnoOf(hr), ENOSPC) << com::errorText(hr);
    EXPECT_NE(com::errorText(hr).find("No space left on device"), std::string::npos) << com::errorText(hr);
}

TEST_F(ComRegistry, KeepsValuesAcrossReadsAndRemovesWholeTrees)
{
    ASSERT_TRUE(reg::setValue("Root\\Child", "", "default"));
    ASSERT_TRUE(reg::setValue("root\\child", "Name", "line one\nback\\slash=equals"));
    ASSERT_TRUE(reg::setValue("Root\\Child\\Grand", "", "x"));
    ASSERT_TRUE(reg::setValue("RootOther", "", "y"));
    EXPECT_EQ(reg::value("ROOT\\CHILD"), "default");
    EXPECT_EQ(reg::value("Root\\Child", "name"), "line one\nback\\slash=equals");
    EXPECT_FALSE(reg::value("Root\\Child", "missing"));

    ASSERT_TRUE(reg::deleteTree("root\\child"));
    EXPECT_FALSE(reg::keyExists("Root\\Child"));
    EXPECT_FALSE(reg::keyExists("Root\\Child\\Grand"));
    EXPECT_EQ(reg::value("RootOther"), "y");
    EXPECT_TRUE(reg::deleteTree("Never\\There"));
}

TEST_F(ComRegistry, RegistersTheCalendarClassWithBothProgIds)
{
    const std::string lib = kadrix::testing::builtLibraryFile();
    ASSERT_EQ(com::registerServer(lib), com::S_OK);
    auto registration = com::classRegistration(kadrix::CLSID_Vemora2010);
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->libraryFile, std::filesystem::canonical(lib).string());
    EXPECT_EQ(registration->threadingModel, "both");
    EXPECT_EQ(registration->progId, "Kadrix2010.Vemora2010.1");
    EXPECT_EQ(registration->versionIndependentProgId, "Kadrix2010.Vemora2010");
    const std::string clsidKey = "CLSID\\" + com::guidToString(kadrix::CLSID_Vemora2010);
    EXPECT_EQ(reg::value(clsidKey), "Vemora2010 Class");
    EXPECT_EQ(reg::value("TypeLib\\" + com::guidToString(kadrix::LIBID_KADRIX2010Lib) + "\\1.0"),
        "Kadrix2010 1.0 Type Library");

    for (const char* progId : { "Kadrix2010.Vemora2010", "Kadrix2010.Vemora2010.1" }) {
        com::GUID clsid;
        ASSERT_EQ(com::CLSIDFromProgID(progId, &clsid), com::S_OK);
        EXPECT_TRUE(clsid == kadrix::CLSID_Vemora2010);
        EXPECT_EQ(reg::value(progId), "Vemora2010 Class");
    }

    ASSERT_EQ(com::unregisterServer(lib), com::S_OK);
    EXPECT_FALSE(com::classRegistration(kadrix::CLSID_Vemora2010));
    EXPECT_FALSE(reg::keyExists("TypeLib\\" + com::guidToString(kadrix::LIBID_KADRIX2010Lib) + "\\1.0"));
    com::GUID clsid;
    EXPECT_EQ(com::CLSIDFromProgID("Kadrix2010.Vemora2010", &clsid), com::REGDB_E_CLASSNOTREG);
}

TEST_F(ComRegistry, CreationFailsCleanlyWithoutAUsableRegistration)
{
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, com::IID_IUnknown, &object), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    const std::string key = "CLSID\\" + com::guidToString(kadrix::CLSID_Vemora2010) + "\\InprocServer32";
    ASSERT_TRUE(reg::setValue(key, "", (m_dir / "missing.so").string()));
    EXPECT_EQ(
        com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, com::IID_IUnknown, &object), com::CO_E_DLLNOTFOUND);
    EXPECT_EQ(com::registerServer((m_dir / "missing.so").string()), com::CO_E_DLLNOTFOUND);

    // A library file that is a pipe or a link to a device is not loaded, and not waited on.
    const std::string library = (m_dir / "stand-in.so").string();
    ASSERT_TRUE(reg::setValue(key, "", library));
    for (const auto kind : { testsupport::StandIn::Pipe, testsupport::StandIn::LinkToZero }) {
        const testsupport::StandIn standIn(kind, QString::fromStdString(library));
        SCOPED_TRACE(standIn.what());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, com::IID_IUnknown, &object),
            com::CO_E_DLLNOTFOUND);
        EXPECT_EQ(com::registerServer(library), com::CO_E_DLLNOTFOUND);
        EXPECT_LT(clock.elapsed(), 5000);
    }
}

TEST_F(ComRegistry, CountsReferencesAndUnloadsAnIdleLibrary)
{
    ASSERT_EQ(com::registerServer(kadrix::testing::builtLibraryFile()), com::S_OK);
    {
        com::ComPtr<com::IDispatch> object;
        ASSERT_EQ(
            com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, com::IID_IDispatch, object.put()), com::S_OK);
        com::ComPtr<com::IUnknown> again;
        ASSERT_EQ(object.queryInterface(com::IID_IUnknown, again), com::S_OK);
        EXPECT_EQ(object->AddRef(), 3u);
        EXPECT_EQ(object->Release(), 2u);

        void* aggregated = nullptr;
        com::ComPtr<com::IClassFactory> factory;
        ASSERT_EQ(com::CoGetClassObject(kadrix::CLSID_Vemora2010, com::IID_IClassFactory, factory.put()), com::S_OK);
        EXPECT_EQ(factory->CreateInstance(again.get(), com::IID_IUnknown, &aggregated), com::CLASS_E_NOAGGREGATION);
        factory.reset();

        com::CoFreeUnusedLibraries();
        EXPECT_TRUE(libraryLoaded()); // objects are alive
    }
    com::CoFreeUnusedLibraries();
    EXPECT_FALSE(libraryLoaded());
}

TEST(ComGuid, RoundTripsItsText)
{
    const std::string text = "{F43E5128-C734-4350-BFAE-19BC2892A6F4}";
    auto g = com::guidFromString(text);
    ASSERT_TRUE(g);
    EXPECT_EQ(com::guidToString(*g), text);
    EXPECT_TRUE(com::guidFromString("f43e5128-c734-4350-bfae-19bc2892a6f4"));
    EXPECT_FALSE(com::guidFromString("{F43E5128-C734-4350-BFAE-19BC2892A6F}"));
    EXPECT_FALSE(com::guidFromString("{F43E5128+C734-4350-BFAE-19BC2892A6F4}"));
}

} // namespace

namespace {

TEST_F(ComRegistry, SeesWritesOfOtherProcessesToTheFile)
{
    ASSERT_TRUE(reg::setValue("Key", "", "first"));
    EXPECT_EQ(reg::value("Key"), "first");
    // Another process replaces the file.
    {
        std::ofstream other(reg::path() + ".other");
        other << "[Key]\n@=second, longer\n[New\\Key]\nName=a\\nb\n";
    }
    std::filesystem::rename(reg::path() + ".other", reg::path());
    EXPECT_EQ(reg::value("Key"), "second, longer");
    EXPECT_EQ(reg::value("new\\key", "NAME"), "a\nb");
}

} // namespace

namespace {

// Creation reads the registry once per class; a change this process makes to the registry is
// seen by the next creation.
TEST_F(ComRegistry, CreationFollowsRegistrationChangesOfThisProcess)
{
    const std::string lib = kadrix::testing::builtLibraryFile();
    auto create = [] {
        com::ComPtr<com::IUnknown> object;
        return com::CoCreateInstance(kadrix::CLSID_Vemora2010, nullptr, com::IID_IUnknown, object.put());
    };
    EXPECT_EQ(create(), com::REGDB_E_CLASSNOTREG);
    ASSERT_EQ(com::registerServer(lib), com::S_OK);
    EXPECT_EQ(create(), com::S_OK);
    EXPECT_EQ(create(), com::S_OK);
    ASSERT_EQ(com::unregisterServer(lib), com::S_OK);
    EXPECT_EQ(create(), com::REGDB_E_CLASSNOTREG);
    ASSERT_EQ(com::registerServer(lib), com::S_OK);
    EXPECT_EQ(create(), com::S_OK);
    // Another registry file holds no registration.
    reg::setPath((m_dir / "other.ini").string());
    EXPECT_EQ(create(), com::REGDB_E_CLASSNOTREG);
}

} // namespace
