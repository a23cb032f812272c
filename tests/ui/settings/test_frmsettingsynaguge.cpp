#include "tests/support/captionsfit.h"
#include "tests/ui/screenshot.h"
#include "tests/ui/settings/dialogsuite.h"
#include "ui/settings/frmsettingsynaguge.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/module.h"
#include "tests/support/pipepartner.h"
#include "tests/support/standin.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
class MemoryStore : public SynagogueInfoStore
{
public:
    SynagogueDetails row;
    QString pic;
    int saves = 0;
    bool failSave = false;
    bool lastLogoChanged = false;

    SynagogueIdentity identity() override { return { "Title\nsecond line", "Ohel Moshe", "5 Herzl St." }; }
    SynagogueDetails load() override { return row; }
    SynagogueFieldSizes fieldSizes() override { return { 50, 10, 10, 15, 15 }; }
    void save(const SynagogueDetails& details, bool logoChanged) override
    {
        if (failSave)
            throw std::runtime_error("Field 'AmotaID' cannot be stored");
        row = details;
        lastLogoChanged = logoChanged;
        ++saves;
    }
    QString pictureFolder() override { return pic; }
    QStringList memberPictures() override { return members; }
    QStringList members; // the picture paths the members' rows store
};
} // namespace

class FrmSettingSynagugeTest : public DialogSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gblnRTL = false;
        store.pic = dir.filePath("pic");
        QDir().mkpath(store.pic);
        picture = dir.filePath("new.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
        oldLogo = store.pic + "/Logo.jpg";
        QImage(4, 4, QImage::Format_RGB32).save(oldLogo, "JPG");
        store.row = { "Association", "580012345", "77", "04-8123456", "04-8123457", oldLogo };
    }
    void TearDown() override { gblnRTL = false; }
    // The dialog run as its caller runs it (its exec()): the logo file chosen is taken by Browse, then
    // Save is pressed and the dialog closed if it stays open. Whether it stayed open after the save.
    bool saveChosenLogo(const QString& chosen)
    {
        frmSettingSynaguge dialog(store);
        dialog.setFileChooser([&](QWidget*, const QString&) { return chosen; });
        bool openAfterSave = false;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.browseButton()->click();
            dialog.saveButton()->click();
            openAfterSave = dialog.isVisible();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
        return openAfterSave;
    }
    QTemporaryDir dir;
    MemoryStore store;
    QString picture, oldLogo;
};

TEST_F(FrmSettingSynagugeTest, LoadsTheRowTheIdentityAndTheLimits)
{
    frmSettingSynaguge dialog(store);
    EXPECT_EQ(dialog.nameBox()->toPlainText(), "\nTitle\nsecond line\nOhel Moshe");
    EXPECT_TRUE(dialog.nameBox()->isReadOnly());
    EXPECT_TRUE(dialog.addressBox()->isReadOnly());
    EXPECT_EQ(dialog.addressBox()->text(), "5 Herzl St.");
    EXPECT_EQ(dialog.amotaNameBox()->text(), "Association");
    EXPECT_EQ(dialog.amotaNumberBox()->maxLength(), 10);
    EXPECT_EQ(dialog.faxBox()->maxLength(), 15);
    EXPECT_FALSE(dialog.logoImage()->pixmap().isNull());
}

// A stored detail longer than its box (written by another program) is shown whole and stays whole
// through a save that changed only the telephone, typed over with keys; the dialog runs as its caller
// runs it.
TEST_F(FrmSettingSynagugeTest, AStoredDetailLongerThanItsBoxIsShownAndKeptWhole)
{
    store.row.amotaName = QStringLiteral("עמותת בית הכנסת אוהל משה ").repeated(3).trimmed();
    store.row.amotaId = QStringLiteral("580012345-01");
    ASSERT_GT(store.row.amotaName.size(), 50);
    ASSERT_GT(store.row.amotaId.size(), 10);
    gblnRTL = true;
    frmSettingSynaguge dialog(store);
    QString shownName, shownId;
    QTimer::singleShot(0, &dialog, [&] {
        shownName = dialog.amotaNameBox()->text();
        shownId = dialog.amotaNumberBox()->text();
        screenshot(dialog, QStringLiteral("synagogue-details-long-stored-name"));
        dialog.telephoneBox()->setFocus();
        QTest::keyClick(dialog.telephoneBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.telephoneBox(), QStringLiteral("03-1234567"));
        dialog.saveButton()->click();
        if (dialog.isVisible())
            dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(shownName.toStdString(), store.row.amotaName.toStdString());
    EXPECT_EQ(shownId.toStdString(), "580012345-01");
    ASSERT_EQ(store.saves, 1);
    EXPECT_EQ(store.row.telephone, "03-1234567");
    EXPECT_EQ(store.row.amotaName.toStdString(),
        QStringLiteral("עמותת בית הכנסת אוהל משה ").repeated(3).trimmed().toStdString());
    EXPECT_EQ(store.row.amotaId, "580012345-01");
}

TEST_F(FrmSettingSynagugeTest, ReplacingTheLogoStoresItAndDeletesTheOldFile)
{
    frmSettingSynaguge dialog(store);
    dialog.setFileChooser([&](QWidget*, const QString&) { return picture; });
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.workingLogoPath(), picture);
    dialog.telephoneBox()->setText("03-1234567");
    dialog.saveButton()->click();
    ASSERT_EQ(store.saves, 1);
    EXPECT_EQ(store.row.logo, store.pic + "/Logo.png");
    EXPECT_EQ(store.row.telephone, "03-1234567");
    EXPECT_TRUE(store.lastLogoChanged);
    EXPECT_TRUE(QFile::exists(store.pic + "/Logo.png"));
    EXPECT_FALSE(QFile::exists(oldLogo));
    EXPECT_TRUE(dialog.isHidden());
}

TEST_F(FrmSettingSynagugeTest, DeletingTheLogoStoresAnEmptyPath)
{
    frmSettingSynaguge dialog(store);
    dialog.deleteButton()->click();
    EXPECT_TRUE(QFile::exists(oldLogo)) << "nothing changes on disk before a save";
    dialog.saveButton()->click();
    EXPECT_EQ(store.row.logo, "");
    EXPECT_FALSE(QFile::exists(oldLogo));
}

TEST_F(FrmSettingSynagugeTest, ExitKeepsTheStoredLogoAndCopiesNothing)
{
    frmSettingSynaguge dialog(store);
    dialog.setFileChooser([&](QWidget*, const QString&) { return picture; });
    dialog.browseButton()->click();
    dialog.exitButton()->click();
    EXPECT_EQ(store.saves, 0);
    EXPECT_EQ(QDir(store.pic).entryList(QDir::Files), QStringList { "Logo.jpg" });
}

TEST_F(FrmSettingSynagugeTest, PicturePathsUpTo255CharactersAreTaken)
{
    frmSettingSynaguge dialog(store);
    const QString longDir = dir.path() + "/" + QString(255 - dir.path().size() - 1 - 8, 'd');
    QDir().mkpath(longDir);
    const QString path255 = longDir + "/pic.png";
    ASSERT_EQ(path255.size(), 255);
    ASSERT_TRUE(QFile::copy(picture, path255));
    QString next = path255 + "x";
    dialog.setFileChooser([&](QWidget*, const QString&) { return next; });
    dialog.browseButton()->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], mdlParashot::GetResString(1967));
    EXPECT_EQ(titles[0], mdlParashot::GetResString(11));
    EXPECT_EQ(dialog.workingLogoPath(), oldLogo);
    next = path255;
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.workingLogoPath(), path255);

    next = dir.filePath("missing.png"); // not a loadable picture: told, and nothing changes
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.workingLogoPath(), path255);
    EXPECT_EQ(boxes.size(), 2);
}

// The new logo's copy waits beside the logo under a name nothing stands at: a link the user left at
// that name (one that leads nowhere, one to a file elsewhere) is passed by and stays, where the save
// removed it. The dialog runs as its caller runs it.
TEST_F(FrmSettingSynagugeTest, ALogoCopyPassesByLinksAtItsWaitingNamesAndRemovesNone)
{
    const QString elsewhere = dir.filePath("kept.png");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    const std::pair<QString, QString> links[] = {
        { store.pic + "/Logo.png.new", dir.filePath("nowhere.png") },
        { store.pic + "/Logo.png.1.new", elsewhere },
    };
    for (const auto& [link, target] : links)
        ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
    saveChosenLogo(picture);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_EQ(store.saves, 1);
    const QString logo = store.pic + "/Logo.png";
    EXPECT_EQ(store.row.logo, logo);
    EXPECT_TRUE(QFileInfo(logo).isFile() && !QFileInfo(logo).isSymLink());
    for (const auto& [link, target] : links) {
        SCOPED_TRACE(link.toStdString());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    }
    EXPECT_FALSE(QFileInfo::exists(store.pic + "/Logo.png.2.new")) << "the copy took its name";
    QFile kept(elsewhere);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's");
}

// Only the stored logo's own file is ever replaced: whatever else stands under the name the new logo
// would take (a picture of the user's, a hard link to a file elsewhere, links to a file elsewhere or to
// nowhere, a folder) is passed by and stays as it stood; the new logo takes the next name that nothing
// stands at, and the stored logo, a file of its own in the folder, goes. The dialog runs as its caller
// runs it.
TEST_F(FrmSettingSynagugeTest, ANewLogoPassesByWhatStandsAtItsNameUnlessItIsTheStoredLogo)
{
    const QString elsewhere = dir.filePath("kept.png");
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    QFile chosen(picture);
    ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
    const QByteArray chosenBytes = chosen.readAll();
    enum class Stands { File, HardLink, Link, DanglingLink, Folder };
    struct Case
    {
        const char* what;
        Stands stands; // what stands at pic/Logo.png, the name a .png logo takes first
    } cases[] = {
        { "a picture of the user's", Stands::File },
        { "a hard link to a file elsewhere", Stands::HardLink },
        { "a link to a file elsewhere", Stands::Link },
        { "a link that leads nowhere", Stands::DanglingLink },
        { "a folder", Stands::Folder },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(store.pic).removeRecursively();
        QFile::remove(elsewhere);
        ASSERT_TRUE(QDir().mkpath(store.pic));
        QImage(4, 4, QImage::Format_RGB32).save(oldLogo, "JPG");
        store.row.logo = oldLogo;
        write(elsewhere, "the user's");
        const QString standing = store.pic + "/Logo.png";
        switch (c.stands) {
        case Stands::File:
            write(standing, "the user's own logo");
            break;
        case Stands::HardLink:
            ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(standing).constData()), 0);
            break;
        case Stands::Link:
            ASSERT_TRUE(QFile::link(elsewhere, standing));
            break;
        case Stands::DanglingLink:
            ASSERT_TRUE(QFile::link(dir.filePath("nowhere.png"), standing));
            break;
        case Stands::Folder:
            ASSERT_TRUE(QDir().mkpath(standing));
            break;
        }
        const QFileInfo before(standing);
        saveChosenLogo(picture);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        boxes.clear();
        const QString logo = store.pic + "/Logo1.png";
        EXPECT_EQ(store.row.logo.toStdString(), logo.toStdString());
        EXPECT_TRUE(QFileInfo(logo).isFile() && !QFileInfo(logo).isSymLink());
        EXPECT_TRUE(read(logo) == chosenBytes);
        EXPECT_FALSE(QFileInfo::exists(oldLogo)) << "the stored logo, a file of its own, goes";
        const QFileInfo after(standing);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        if (before.isSymLink()) {
            EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
        }
        if (c.stands == Stands::File) {
            EXPECT_EQ(read(standing).toStdString(), "the user's own logo");
        }
        if (c.stands == Stands::HardLink) {
            EXPECT_EQ(read(standing).toStdString(), "the user's");
            EXPECT_EQ(after.size(), before.size());
        }
        EXPECT_EQ(read(elsewhere), "the user's");
    }
}

// A logo of another kind than the stored one: a picture of the user's under the name it takes is
// passed by, and the stored logo goes once the new one is in place. The stored logo's own file is
// replaced in place by a logo of its own kind.
TEST_F(FrmSettingSynagugeTest, OnlyTheStoredLogosOwnFileIsReplaced)
{
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    const QString stored = store.pic + "/Logo.png";
    ASSERT_TRUE(QFile::rename(oldLogo, stored));
    store.row.logo = stored;
    const QString users = store.pic + "/Logo.jpg";
    {
        QFile file(users);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own jpg");
    }
    const QString chosenJpg = dir.filePath("new.jpg");
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(chosenJpg, "JPG"));
    QString next = chosenJpg;
    const auto save = [&] {
        saveChosenLogo(next);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        boxes.clear();
    };
    save();
    EXPECT_EQ(store.row.logo.toStdString(), (store.pic + "/Logo1.jpg").toStdString());
    EXPECT_EQ(read(users).toStdString(), "the user's own jpg");
    EXPECT_TRUE(read(store.pic + "/Logo1.jpg") == read(chosenJpg));
    EXPECT_FALSE(QFileInfo::exists(stored));

    // Stored as Logo1.jpg now: a new jpg takes its place, and the user's Logo.jpg still stands.
    image.fill(Qt::green);
    const QString greener = dir.filePath("greener.jpg");
    ASSERT_TRUE(image.save(greener, "JPG"));
    next = greener;
    save();
    EXPECT_EQ(store.row.logo.toStdString(), (store.pic + "/Logo1.jpg").toStdString());
    EXPECT_TRUE(read(store.pic + "/Logo1.jpg") == read(greener));
    EXPECT_EQ(read(users).toStdString(), "the user's own jpg");
    QStringList names = QDir(store.pic).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({ "Logo.jpg", "Logo1.jpg" }));
}

// A picture folder that is a link to a folder that cannot be made (a file stands in its way) is told
// as a folder that cannot be made, naming it, with the system's reason below; nothing is stored and
// the dialog stays open. The dialog runs as its caller runs it.
TEST_F(FrmSettingSynagugeTest, APictureFolderThatCannotBeMadeIsToldAsSuch)
{
    gblnRTL = true;
    {
        QFile file(dir.filePath("afile"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a file");
    }
    store.pic = dir.filePath("linkedpic");
    ASSERT_TRUE(QFile::link(dir.filePath("afile/sub/pic"), store.pic));
    const bool openAfterSave = saveChosenLogo(picture);
    ASSERT_EQ(boxes.size(), 1);
    const QString told = mdlGUI::FillPath(mdlParashot::GetResString(4780), store.pic, 1);
    EXPECT_EQ(boxes[0].toStdString(),
        (mdlParashot::GetResString(4192) + "\r\n" + told + "\r\n" + QString::fromLocal8Bit(std::strerror(ENOTDIR)))
            .toStdString());
    screenshotMessage(boxes[0], styles[0], titles[0], QStringLiteral("logo-picture-folder-cannot-be-made"));
    EXPECT_TRUE(openAfterSave);
    EXPECT_EQ(store.saves, 0);
    EXPECT_EQ(store.row.logo, oldLogo);
}

// The logo's row stores the copy's path under the picture folder: in an installation so deep that
// this path passes the field, although the chosen one is short, the save is refused in the UI
// language before anything is copied or stored; one character less is taken. The dialog runs as
// its caller runs it.
TEST_F(FrmSettingSynagugeTest, ALogoWhoseStoredPathPassesItsFieldIsRefusedBeforeAnythingIsCopied)
{
    ASSERT_FALSE(mdlParashot::GetResString(1967).isEmpty());
    gblnRTL = true;
    for (const int storedLength : { 256, 255 }) {
        SCOPED_TRACE(storedLength);
        store.pic = dir.path() + "/" + QString(storedLength - dir.path().size() - 1 - 4 - 9, u'd') + "/pic";
        const QString stored = store.pic + "/Logo.png";
        ASSERT_EQ(stored.size(), storedLength);
        boxes.clear();
        store.saves = 0;
        const bool openAfterSave = saveChosenLogo(picture);
        if (storedLength == 256) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0], mdlParashot::GetResString(4192) + "\r\n" + mdlParashot::GetResString(1967));
            screenshotMessage(boxes[0], styles[0], titles[0], QStringLiteral("logo-stored-path-too-long"));
            EXPECT_TRUE(openAfterSave);
            EXPECT_EQ(store.saves, 0);
            EXPECT_EQ(store.row.logo, oldLogo);
            EXPECT_FALSE(QFileInfo::exists(store.pic)) << "nothing is made or copied";
            EXPECT_TRUE(QFile::exists(oldLogo));
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
            EXPECT_EQ(store.saves, 1);
            EXPECT_EQ(store.row.logo, stored);
            EXPECT_TRUE(QFile::exists(stored));
        }
    }
}

// A stored logo path that names no readable picture (a pipe nobody writes to, a folder, a file that
// is no picture, a missing file) opens the dialog at once without a picture and without a word, run
// as its caller runs it; the stored path stays. Should the dialog wait on the pipe, a writer opens it
// after a few seconds, so that the test fails on the time instead of hanging.
TEST_F(FrmSettingSynagugeTest, AStoredLogoThatNamesNoPictureOpensTheDialogAtOnceWithoutOne)
{
    const QString fifo = dir.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const testsupport::PipePartner writer(fifo, testsupport::PipePartner::Writer);
    QDir().mkpath(dir.filePath("folder.jpg"));
    QFile noise(dir.filePath("noise.jpg"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(4096, '\x5a'));
    noise.close();
    const testsupport::StandIn zero(testsupport::StandIn::LinkToZero, dir.filePath("zero.jpg"));
    const testsupport::StandIn huge(testsupport::StandIn::OverSize, dir.filePath("huge.png"));
    struct Case
    {
        const char* stored;
        bool shown;
    };
    const Case cases[] = {
        { "pipe.jpg", false },
        { "zero.jpg", false },
        { "huge.png", false },
        { "folder.jpg", false },
        { "noise.jpg", false },
        { "missing.jpg", false },
        { "new.png", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.row.logo = dir.filePath(c.stored);
        QElapsedTimer clock;
        clock.start();
        qint64 openedAfter = -1;
        bool pictureShown = false;
        frmSettingSynaguge dialog(store);
        QTimer::singleShot(0, &dialog, [&] {
            openedAfter = clock.elapsed();
            pictureShown = !dialog.logoImage()->pixmap().isNull();
            dialog.exitButton()->click();
        });
        dialog.exec();
        EXPECT_GE(openedAfter, 0) << "the dialog ran";
        EXPECT_LT(openedAfter, 2000);
        EXPECT_EQ(pictureShown, c.shown);
        EXPECT_EQ(dialog.workingLogoPath(), dir.filePath(c.stored)) << "the stored path stays";
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_EQ(store.saves, 0);
}

// A chosen logo that cannot be shown as a picture is refused with the reason, naming the file, as the
// member's picture is; the dialog keeps the logo it showed, and saving stores that one.
TEST_F(FrmSettingSynagugeTest, AChosenLogoThatIsNoPictureIsRefusedWithTheReasonNamingIt)
{
    gblnRTL = true;
    const QString fifo = dir.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const testsupport::PipePartner writer(fifo, testsupport::PipePartner::Writer);
    QFile noise(dir.filePath("noise.jpg"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(4096, '\x5a'));
    noise.close();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage pattern(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pattern.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xff));
        ASSERT_TRUE(pattern.save(&buffer, "PNG"));
    }
    QFile cut(dir.filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(png.left(png.size() / 2));
    cut.close();
    const testsupport::StandIn zero(testsupport::StandIn::LinkToZero, dir.filePath("zero.jpg"));
    const testsupport::StandIn huge(testsupport::StandIn::OverSize, dir.filePath("huge.png"));
    struct Case
    {
        const char* chosen;
        int textId;
    };
    const Case cases[] = {
        { "noise.jpg", 3992 },
        { "pipe.jpg", 3992 },
        { "zero.jpg", 3992 },
        { "huge.png", 4131 }, // larger than the 64 megabytes a picture may have
        { "cut.png", 3993 },
        { "missing.png", 3995 },
    };
    frmSettingSynaguge dialog(store);
    QString chosen;
    dialog.setFileChooser([&](QWidget*, const QString&) { return chosen; });
    QTimer::singleShot(0, &dialog, [&] {
        const qint64 logo = dialog.logoImage()->pixmap().cacheKey();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.chosen);
            chosen = dir.filePath(c.chosen);
            boxes.clear();
            styles.clear();
            titles.clear();
            QElapsedTimer clock;
            clock.start();
            dialog.browseButton()->click();
            EXPECT_LT(clock.elapsed(), 2000);
            EXPECT_EQ(boxes,
                QStringList { mdlGUI::FillSubject(
                    mdlGUI::FillPath(mdlParashot::GetResString(c.textId), chosen, 1), QStringLiteral("64"), 2) });
            EXPECT_EQ(titles, QStringList { mdlParashot::GetResString(11) });
            EXPECT_EQ(styles, QList<int> { mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly) });
            EXPECT_EQ(dialog.workingLogoPath(), oldLogo);
            EXPECT_EQ(dialog.logoImage()->pixmap().cacheKey(), logo) << "the logo on show stays";
        }
        dialog.saveButton()->click();
    });
    dialog.exec();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(store.row.logo, oldLogo);
    EXPECT_FALSE(store.lastLogoChanged);
    EXPECT_EQ(QDir(store.pic).entryList(QDir::Files), QStringList { "Logo.jpg" });
}

TEST_F(FrmSettingSynagugeTest, AFailedSaveIsReportedKeepsTheOldLogoAndTheDialogOpen)
{
    store.failSave = true;
    frmSettingSynaguge dialog(store);
    dialog.show();
    dialog.setFileChooser([&](QWidget*, const QString&) { return picture; });
    dialog.browseButton()->click();
    dialog.saveButton()->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], mdlParashot::GetResString(4192) + "\r\nField 'AmotaID' cannot be stored");
    EXPECT_EQ(styles[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly));
    EXPECT_EQ(titles[0], mdlParashot::GetResString(11));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QDir(store.pic).entryList(QDir::Files), QStringList { "Logo.jpg" });
    store.failSave = false;
    dialog.saveButton()->click();
    EXPECT_EQ(store.row.logo, store.pic + "/Logo.png");
}

TEST_F(FrmSettingSynagugeTest, HebrewUiKeepsTelephoneAndFaxLeftToRight)
{
    gblnRTL = true;
    frmSettingSynaguge dialog(store);
    EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(dialog.amotaNameBox()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(dialog.telephoneBox()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(dialog.faxBox()->layoutDirection(), Qt::LeftToRight);
}

TEST_F(FrmSettingSynagugeTest, TitledWithTheProgramsHebrewName)
{
    gblnRTL = true;
    frmSettingSynaguge dialog(store);
    EXPECT_EQ(dialog.windowTitle(), mdlParashot::GetResString(11));
    EXPECT_FALSE(dialog.windowTitle().isEmpty());
}

TEST_F(FrmSettingSynagugeTest, TheAssociationNameBoxShowsALongNameWhole)
{
    gblnRTL = true;
    for (const char* name : { "עמותת בית הכנסת אהל יעקב", "עמותת קהילת בית הכנסת אהל יעקב" }) {
        store.row.amotaName = QString::fromUtf8(name);
        frmSettingSynaguge dialog(store);
        dialog.show();
        QApplication::processEvents();
        const QLineEdit* box = dialog.amotaNameBox();
        // The frame and the inner margins of a line edit take at most 8 pixels.
        EXPECT_GE(box->width() - 8, box->fontMetrics().horizontalAdvance(box->text())) << name;
    }
}

TEST_F(FrmSettingSynagugeTest, TheNameAndAddressLookReadOnlyTakeNoTypingAndSayWhereTheyAreSet)
{
    gblnRTL = true;
    frmSettingSynaguge dialog(store);
    dialog.show();
    QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    const auto colourInside = [&](const QWidget* box) {
        // a blank point inside the box, clear of its frame and its text
        const QPoint inside = box->mapTo(&dialog, QPoint(box->width() / 2, box->height() - 5));
        return shot.pixelColor(inside);
    };
    const QColor window = dialog.palette().color(QPalette::Window);
    EXPECT_EQ(colourInside(dialog.nameBox()), window);
    EXPECT_EQ(colourInside(dialog.addressBox()), window);
    // an edit box the user types in keeps the colour of one
    EXPECT_NE(colourInside(dialog.amotaNameBox()), window);

    QTest::keyClicks(dialog.addressBox(), "12");
    QTest::keyClicks(dialog.nameBox(), "12");
    EXPECT_EQ(dialog.addressBox()->text(), "5 Herzl St.");
    EXPECT_EQ(dialog.nameBox()->toPlainText(), "\nTitle\nsecond line\nOhel Moshe");

    const QStringList clipped = testsupport::clippedCaptions(dialog);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
    screenshot(dialog, "synagogue-details");
    EXPECT_TRUE(dialog.identityNote()->isVisible());
    // The note's words, each of its lines read right to left as the window reads (a label reads a line
    // in the direction of its first letter that has one): also its second line, which begins with the
    // settings file's Latin name.
    QString shown = dialog.identityNote()->text();
    EXPECT_EQ(shown.remove(QChar(0x200F)), mdlParashot::GetResString(3997).replace("\r\n", "\n"));
    for (const char* word : { "Installation", "conf/Tamrel.ini", "README" })
        EXPECT_TRUE(dialog.identityNote()->text().contains(QLatin1String(word))) << word;
    const QStringList lines = dialog.identityNote()->text().split(u'\n');
    EXPECT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_TRUE(line.isRightToLeft()) << line.toStdString();
}

TEST_F(FrmSettingSynagugeTest, AFaxLongerThanItsColumnIsRefusedWithTheFieldAndItsSizeNamed)
{
    frmSettingSynaguge dialog(store);
    dialog.show();
    QLineEdit* fax = dialog.faxBox();
    fax->selectAll();
    QApplication::clipboard()->setText("+972-4-812-3457-100"); // 19 characters, the column holds 15
    QTest::keyClick(fax, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(fax->text(), "04-8123457");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(mdlParashot::GetResString(1644))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("15")) << boxes[0].toStdString();
}

// The logo's save removes or replaces only a logo file it made: a regular file of one link under the
// stored name itself, of the logo's name form, that no member's picture names. Whatever else the stored
// logo names (a link to a member's picture or to a picture of the user's, a member's picture itself, a
// hard link to a file elsewhere, a logo file a member's row names too) stays as it was, whether a new
// logo is added or the logo deleted; the row simply names the new logo. The dialog runs as its caller
// runs it.
TEST_F(FrmSettingSynagugeTest, TheSaveRemovesOrReplacesNoFileButTheLogosOwn)
{
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    const QString pic = store.pic;
    const QString elsewhere = dir.filePath("elsewhere.png");
    enum class Action { Add, Delete };
    struct Case
    {
        const char* what;
        QString stored; // the logo the row names
        QString kept; // the file that must stay as it was
        std::function<bool()> make; // makes the stored logo (kept holds "kept" already)
        QStringList members;
        Action action;
        QString newLogo; // the row's logo after the save
    } cases[] = {
        { "a link to a member's picture, a new logo", pic + "/Logo.png", pic + "/0.png",
            [&] { return QFile::link("0.png", pic + "/Logo.png"); }, { pic + "/0.png" }, Action::Add,
            pic + "/Logo1.png" },
        { "a link to a member's picture, deleted", pic + "/Logo.png", pic + "/0.png",
            [&] { return QFile::link("0.png", pic + "/Logo.png"); }, { pic + "/0.png" }, Action::Delete, "" },
        { "a member's picture, deleted", pic + "/8.png", pic + "/8.png", [] { return true; }, { pic + "/8.png" },
            Action::Delete, "" },
        { "a member's picture, a new logo", pic + "/8.png", pic + "/8.png", [] { return true; }, { pic + "/8.png" },
            Action::Add, pic + "/Logo.png" },
        { "a link to the user's Logo.png", pic + "/Logo7.png", pic + "/Logo.png",
            [&] { return QFile::link("Logo.png", pic + "/Logo7.png"); }, {}, Action::Add, pic + "/Logo1.png" },
        { "a hard link to a file elsewhere", pic + "/Logo.png", elsewhere,
            [&] {
                return ::link(
                           QFile::encodeName(elsewhere).constData(), QFile::encodeName(pic + "/Logo.png").constData())
                    == 0;
            },
            {}, Action::Add, pic + "/Logo1.png" },
        { "a logo a member's row names too", pic + "/Logo.png", pic + "/Logo.png", [] { return true; },
            { pic + "/Logo.png" }, Action::Delete, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(pic).removeRecursively();
        QFile::remove(elsewhere);
        ASSERT_TRUE(QDir().mkpath(pic));
        ASSERT_TRUE(write(c.kept, "kept"));
        ASSERT_TRUE(c.make());
        store.row.logo = c.stored;
        store.members = c.members;
        frmSettingSynaguge dialog(store);
        dialog.setFileChooser([&](QWidget*, const QString&) { return picture; });
        QTimer::singleShot(0, &dialog, [&] {
            if (c.action == Action::Add)
                dialog.browseButton()->click();
            else
                dialog.deleteButton()->click();
            dialog.saveButton()->click();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        boxes.clear();
        EXPECT_EQ(store.row.logo.toStdString(), c.newLogo.toStdString());
        EXPECT_EQ(read(c.kept).toStdString(), "kept");
        EXPECT_TRUE(QFileInfo(c.stored).isSymLink() || QFileInfo::exists(c.stored)) << "the stored name stays";
        if (!c.newLogo.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.newLogo).isFile() && !QFileInfo(c.newLogo).isSymLink());
            EXPECT_NE(read(c.newLogo), "kept");
        }
    }
}
