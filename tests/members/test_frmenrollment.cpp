#include "tests/support/storedrow.h"
#include "widgetfixture.h"

#include "core/globals.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "members/frmenrollment.h"
#include "members/memberevents.h"
#include "members/memberrecord.h"
#include "members/nullabledateedit.h"
#include "members/storedvalues.h"
#include "platform/db/jetdate.h"
#include "platform/win/msgboxdialog.h"
#include "tests/support/captionsfit.h"
#include "tests/support/globalsguard.h"
#include "tests/support/pipepartner.h"
#include "tests/support/standin.h"
#include "tests/support/tabchain.h"
#include "tests/support/typeover.h"
#include "tests/support/usersigns.h"
#include "tests/ui/screenshot.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/datectl/hebdatetoggle.h"
#include "ui/datectl/updown.h"
#include "ui/fieldlimit.h"
#include "ui/taborder.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QString T(int id) { return mdlParashot::GetResString(id); }
} // namespace

class CardTest : public MembersWidgetTest
{
protected:
    // Adds a member row as the card stores a member it adds: the tribe, the marital status, the minyan
    // and the membership type hold the codes a new card shows, unless the row gives them (a Null too).
    long long addMember(QVariantMap values)
    {
        for (const auto& [column, code] :
            { std::pair { "ShevetID", 2 }, { "Marrid", 0 }, { "MinyanIndex", 0 }, { "MembershipTypeID", 0 } })
            if (!values.contains(column))
                values.insert(column, code);
        return MembersWidgetTest::addMember(values);
    }
    template <typename W> W* child(frmEnrollment& card, const char* name)
    {
        W* w = card.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Shows a new card and types a married family head, whose OK asks to add the spouse.
    void typeMarriedHead(frmEnrollment& card)
    {
        card.show();
        type(card, "txtLastName", "Gold");
        type(card, "txtFirstName", "Meir");
        child<QRadioButton>(card, "optStatus1")->click();
        child<QCheckBox>(card, "ChkFamilyHead")->click();
    }
    // Shows a card as the add-spouse step opens it.
    static void showAsSpouseCard(frmEnrollment& spouse, const members::HeadValues& head)
    {
        spouse.m_bOpenInSpouseMode = true;
        spouse.m_bKeepDraftOnly = true;
        spouse.m_pImportDataRS = head;
        spouse.show();
    }
    void type(frmEnrollment& card, const char* name, const QString& text)
    {
        QLineEdit* e = child<QLineEdit>(card, name);
        e->clear();
        QTest::keyClicks(e, text);
    }
    // The card of a stored member, run as its callers run it (its exec()): act is done on the shown
    // card, then OK is pressed. The card's result.
    int runCardAndOk(long long id, const std::function<void(frmEnrollment&)>& act)
    {
        frmEnrollment card(context());
        card.setMemberID(QString::number(id));
        QTimer::singleShot(0, &card, [&] {
            act(card);
            QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
        });
        QTimer::singleShot(30000, &card, [&] { card.reject(); }); // a run that never ends fails, not hangs
        return card.exec();
    }
    // A stored member's card run as its callers run it (its exec()), with ctx: the picture file chosen
    // is added by the card's button, then OK is pressed and the card closed if it stays open. Whether
    // it stayed open after the OK.
    bool addPictureAndOk(const members::MembersContext& ctx, long long id, const QString& chosen)
    {
        frmEnrollment card(ctx);
        card.setMemberID(QString::number(id));
        card.choosePictureFile = [&](QWidget*, const QString&) { return chosen; };
        bool openAfterOk = false;
        QTimer::singleShot(0, &card, [&] {
            QTest::mouseClick(child<QPushButton>(card, "cmdAddPicture"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
            openAfterOk = card.isVisible();
            if (card.isVisible())
                card.reject();
        });
        card.exec();
        return openAfterOk;
    }
    // A member holding the stored values beside a name, whose card (run as its callers run it) is
    // looked at and closed with OK without a change: the card tells only what told holds (nothing by
    // default), the OK is taken without a word and every stored value is kept.
    void okWithoutAChange(
        const QVariantMap& stored, std::function<void(frmEnrollment&)> look, const QStringList& told = {})
    {
        QVariantMap row = stored;
        row.insert("Family", "Katz");
        row.insert("FirstName", "Dan");
        const long long id = addMember(row);
        EXPECT_EQ(runCardAndOk(id, look), int(QDialog::Accepted));
        EXPECT_EQ(m_prompts.join(" | ").toStdString(), told.join(" | ").toStdString());
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(member(id, it.key()).toInt(), it.value().toInt());
        }
    }
    // Acts on the next card that opens modally beside the given one (the spouse card of its OK).
    static void whenNextCardOpens(frmEnrollment& card, std::function<void(frmEnrollment&)> act, int tries = 100)
    {
        QTimer::singleShot(10, &card, [&card, act, tries] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* other = qobject_cast<frmEnrollment*>(w);
                if (other && other != &card && other->isVisible()) {
                    act(*other);
                    if (other->isVisible())
                        other->reject();
                    return;
                }
            }
            if (tries > 0)
                whenNextCardOpens(card, act, tries - 1);
        });
    }
};

TEST_F(CardTest, ANewMemberTypedAndSavedReachesTheDatabase)
{
    frmEnrollment card(context());
    card.show();
    type(card, "txtLastName", "levi");
    type(card, "txtFirstName", "Dina");
    type(card, "txtTelHome", "02-5551234");
    child<QRadioButton>(card, "optWoman")->click();
    // a woman while women take no honours: the Torah reader box is disabled
    EXPECT_FALSE(child<QCheckBox>(card, "chkKoreTora")->isEnabled());
    auto* roles = child<QListWidget>(card, "lstRoles");
    roles->item(1)->setSelected(true); // role 5
    auto* birth = child<NullableDateEdit>(card, "dtBirthdayDate");
    birth->checkBox()->click();
    birth->dateEdit()->setDate(QDate(2025, 3, 29));
    QTest::mouseClick(child<HebDateToggle>(card, "dtBirthDayHebDateToggle")->toggleButton(), Qt::LeftButton);
    EXPECT_EQ(birth->value().time(), QTime(23, 0));
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);

    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('|').toStdString();
    ASSERT_TRUE(card.m_bIsChanged);
    EXPECT_EQ(card.ExitCode, 0);
    const long long id = card.MemberID().toLongLong();
    EXPECT_EQ(member(id, "Family").toString(), "Levi");
    EXPECT_EQ(member(id, "Gender").toInt(), 0);
    EXPECT_EQ(member(id, "TelHome").toString(), "02-5551234");
    EXPECT_EQ(member(id, "lng2").toInt(), 2); // a new card proposes Adar II
    EXPECT_EQ(member(id, "text60_3").toString().indexOf('1'), 4);
    EXPECT_EQ(member(id, "HebBirthdaymonth").toInt(), 1); // after nightfall of 29 Adar: Nisan
    EXPECT_FALSE(member(id, "Parasha").isValid());
}

TEST_F(CardTest, RefusalsKeepTheCardOpenOnTheirPage)
{
    frmEnrollment card(context());
    card.show();
    type(card, "txtLastName", "Cohen");
    type(card, "txtFirstName", "Avi");
    type(card, "txtRebait", "101");
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_FALSE(card.m_bIsChanged);
    EXPECT_EQ(child<QTabWidget>(card, "tabDetails")->currentIndex(), 2);
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 0);
    type(card, "txtRebait", "100");
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(card.m_bIsChanged);
}

// The discount is typed and read in the user's locale, as amounts are: "12,5" under German settings
// is what "12.5" is under Hebrew ones (the column keeps whole percents). Run under each locale the
// program meets.
// The discount is typed in the user's signs. The column holds whole numbers: a discount typed with a
// fraction is refused with a notice that names the field, the card stays open and nothing is stored,
// where it was stored rounded (12.5 as 12, 13.5 as 14) without a word.
TEST_F(CardTest, TheDiscountIsTypedAndShownUnderTheUsersLocale)
{
    frmEnrollment card(context());
    card.show();
    type(card, "txtLastName", "Cohen");
    type(card, "txtFirstName", "Avi");
    for (const char* typed : { "12.5", "13.5" }) {
        SCOPED_TRACE(typed);
        m_prompts.clear();
        type(card, "txtRebait", testsupport::inUsersSigns(typed));
        EXPECT_EQ(child<QLineEdit>(card, "txtRebait")->text(), testsupport::inUsersSigns(typed));
        QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
        EXPECT_EQ(m_prompts.join(u'|').toStdString(), mdlGUI::FillSubject(T(4790), T(1655), 1).toStdString());
        if (m_prompts.size() == 1 && QString(typed) == "12.5")
            screenshotMessage(m_prompts[0], mdlGUI::vbOKOnly | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading,
                T(11), QStringLiteral("member-card-discount-not-whole-refused"));
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.focusWidget(), child<QLineEdit>(card, "txtRebait"));
        EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 0);
    }
    m_prompts.clear();
    type(card, "txtRebait", "12");
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(u'|').toStdString();
    ASSERT_TRUE(card.m_bIsChanged);
    EXPECT_EQ(scalar(*m_db, "SELECT Percent FROM Members").toInt(), 12);

    frmEnrollment again(context());
    again.setMemberID(scalar(*m_db, "SELECT MemberID FROM Members").toString());
    again.show();
    EXPECT_EQ(child<QLineEdit>(again, "txtRebait")->text(), QStringLiteral("12"));
}

// The card's boxes typed into as a user types, the keys going to the box the focus is in (all selected,
// a whole new value typed over it; Space on a check box), under the user's locale: what is typed is
// stored, also a discount that differs from the stored one only in a part the column does not keep, and
// a box edited and put back as it was (a check box ticked twice) leaves its column as stored.
TEST_F(CardTest, TheCardStoresWhatTheUserTypesUnderTheUsersLocale)
{
    const struct
    {
        const char* name;
        const char* column;
        QVariant stored;
        const char* box;
        QString typed; // empty: edited and put back; " ": Space
        QVariant expected; // none: the row as stored
    } cases[] = {
        { "a family name", "Family", "Katz", "txtLastName", "Katzman", "Katzman" },
        { "a family name edited and put back", "Family", "Katz", "txtLastName", QString(), {} },
        { "a family name typed with blanks and a small letter", "Family", "Katz", "txtLastName", " van Gelder ",
            "Van Gelder" },
        { "a stored name with blanks edited and put back", "Family", " de Silva ", "txtLastName", QString(), {} },
        { "a father's name typed with blanks", "FatherName", QVariant(), "txtFatherName", " Oscar ", "Oscar" },
        { "a first name", "FirstName", "Dan", "txtFirstName", "Dani", "Dani" },
        { "a discount", "Percent", 10, "txtRebait", "25", 25 },
        { "a discount over a Null", "Percent", QVariant(), "txtRebait", "5", 5 },
        { "a discount another program stored beyond the range", "Percent", 150, "txtRebait", "15", 15 },
        { "a whole discount over one stored with decimals", "Percent", 12.25, "txtRebait", "12", 12 },
        { "a discount edited and put back", "Percent", 12.25, "txtRebait", QString(), {} },
        { "a Null discount edited and put back", "Percent", QVariant(), "txtRebait", QString(), {} },
        { "a mark ticked", "VIP", 0, "chkVIP", " ", -1 },
        { "a mark ticked and cleared again", "VIP", 0, "chkVIP", "  ", {} },
        { "a mark cleared and ticked again", "VIP", -1, "chkVIP", "  ", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap row { { "Family", "Katz" }, { "FirstName", "Dan" } };
        row.insert(QString::fromLatin1(c.column), c.stored);
        const long long id = addMember(row);
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
        m_prompts.clear();
        bool typed = false;
        EXPECT_EQ(runCardAndOk(id,
                      [&](frmEnrollment& card) {
                          if (auto* check = card.findChild<QCheckBox*>(QString::fromLatin1(c.box))) {
                              card.activateWindow();
                              QApplication::setActiveWindow(&card);
                              check->setFocus(Qt::TabFocusReason);
                              typed = QApplication::focusWidget() == check;
                              for (qsizetype i = 0; i < c.typed.size(); ++i)
                                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                              return;
                          }
                          QLineEdit* box = child<QLineEdit>(card, c.box);
                          typed = c.typed.isEmpty() ? testsupport::typeAndTakeBack(box, QStringLiteral("1"))
                                                    : testsupport::typeOver(box, c.typed);
                      }),
            int(QDialog::Accepted));
        EXPECT_TRUE(typed) << "the keys reached the box";
        EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
        if (!c.expected.isValid())
            EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
        else
            EXPECT_EQ(member(id, QString::fromLatin1(c.column)).toString().toStdString(),
                c.expected.toString().toStdString());
    }
}

TEST_F(CardTest, EditingLoadsTheRowAndEscapeStoresNothing)
{
    const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "Gender", -1 }, { "Marrid", 2 },
        { "FemilyHead", -1 }, { "Percent", 10 }, { "text60_1", "01" }, { "lng2", 1 } });
    frmEnrollment card(context());
    card.setMemberID(QString::number(id));
    card.show();
    EXPECT_EQ(child<QLineEdit>(card, "txtLastName")->text(), "Katz");
    EXPECT_TRUE(child<QRadioButton>(card, "optStatus2")->isChecked());
    EXPECT_EQ(child<QComboBox>(card, "cboTradition")->currentData().toInt(), 1);
    EXPECT_TRUE(child<QListWidget>(card, "lstEl")->item(0)->isSelected());
    // divorced family head: the spouse group is disabled until the status is married
    EXPECT_FALSE(child<QGroupBox>(card, "FrameSpose")->isEnabled());
    child<QRadioButton>(card, "optStatus1")->click();
    EXPECT_TRUE(child<QGroupBox>(card, "FrameSpose")->isEnabled());
    type(card, "txtLastName", "Changed");
    QTest::keyClick(&card, Qt::Key_Escape);
    EXPECT_FALSE(card.m_bIsChanged);
    EXPECT_EQ(card.ExitCode, 1);
    EXPECT_EQ(member(id, "Family").toString(), "Katz");
}

TEST_F(CardTest, TickingTheHeadBoxOfARecordedSpouseIsRefused)
{
    const long long wife = addMember({ { "Family", "Bar" }, { "FirstName", "Noa" }, { "Gender", 0 }, { "Marrid", 1 } });
    addMember({ { "Family", "Bar" }, { "FirstName", "Eli" }, { "Gender", -1 }, { "Marrid", 1 }, { "FemilyHead", -1 },
        { "SpouseID", wife } });
    frmEnrollment card(context());
    card.setMemberID(QString::number(wife));
    card.show();
    auto* head = child<QCheckBox>(card, "ChkFamilyHead");
    head->click();
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_TRUE(m_prompts[0].endsWith(" Bar Eli"));
    EXPECT_FALSE(head->isChecked());
    EXPECT_FALSE(child<QGroupBox>(card, "FrameSpose")->isEnabled());
}

TEST_F(CardTest, AddSpouseQuestionStoresBothRowsTogetherAfterBothCardsClose)
{
    frmEnrollment card(context());
    typeMarriedHead(card);

    const auto other = db::Database::open(m_db->path(), db::OpenMode::ReadWrite);
    card.openSpouseCard = [&](const members::HeadValues& head) {
        // While the spouse card is open nothing holds the database: another program can write.
        EXPECT_EQ(m_db->transactionDepth(), 0);
        EXPECT_NO_THROW(execute(*other, "CREATE TABLE OtherProgram (x)"));
        frmEnrollment spouse(context());
        showAsSpouseCard(spouse, head);
        EXPECT_TRUE(spouse.findChild<QRadioButton*>("optWoman")->isChecked());
        EXPECT_EQ(spouse.findChild<QLineEdit*>("txtLastName")->text(), "Gold");
        QTest::keyClicks(spouse.findChild<QLineEdit*>("txtFirstName"), "Rivka");
        QTest::mouseClick(spouse.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_FALSE(spouse.m_bIsChanged) << "the spouse card stores nothing itself";
        EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 0);
        return spouse.acceptedDraft();
    };
    m_answers = { mdlGUI::vbYes };
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(m_prompts.size(), 1);
    ASSERT_TRUE(card.m_bIsChanged);
    const long long head = card.MemberID().toLongLong();
    const long long spouse = member(head, "SpouseID").toLongLong();
    EXPECT_EQ(member(spouse, "FirstName").toString(), "Rivka");
    EXPECT_EQ(member(spouse, "Marrid").toInt(), 1);
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 2);
}

TEST_F(CardTest, ACancelledSpouseCardLeavesTheHeadAlone)
{
    frmEnrollment card(context());
    typeMarriedHead(card);
    card.openSpouseCard = [&](const members::HeadValues& head) {
        frmEnrollment spouse(context());
        showAsSpouseCard(spouse, head);
        QTest::keyClick(&spouse, Qt::Key_Escape);
        return spouse.acceptedDraft();
    };
    m_answers = { mdlGUI::vbYes };
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    ASSERT_TRUE(card.m_bIsChanged);
    EXPECT_FALSE(member(card.MemberID().toLongLong(), "SpouseID").isValid());
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 1);
}

TEST_F(CardTest, AFailedHeadSaveTakesTheNewSpouseAndItsPictureBackToo)
{
    execute(*m_db,
        "CREATE TRIGGER refuse BEFORE INSERT ON Members WHEN NEW.FemilyHead=-1 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QString face = m_dir.filePath("face.jpg");
    writeFile(face);
    frmEnrollment card(context());
    typeMarriedHead(card);
    card.openSpouseCard = [&](const members::HeadValues& head) -> std::optional<members::MemberDraft> {
        members::MemberDraft d = members::newSpouseDraft(head);
        d.firstName = "Rivka";
        d.picturePath = face;
        d.pictureChanged = true;
        return d;
    };
    m_answers = { mdlGUI::vbYes };
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(m_prompts.size(), 2);
    EXPECT_TRUE(m_prompts[1].contains("disk full"));
    EXPECT_FALSE(card.m_bIsChanged);
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 0);
    EXPECT_TRUE(QDir(context().picFolder).entryList(QDir::Files).isEmpty()) << "nor the spouse's picture";
}

// The row stores the picture's copy under the pic folder, not the chosen file's path: in an
// installation so deep that the copy's path passes the field (the chosen path is short), OK refuses
// in the UI language before anything is copied or stored and the card stays open; one character
// less is stored. The card runs as its callers run it.
TEST_F(CardTest, APictureWhoseCopyPathPassesItsFieldIsRefusedBeforeAnythingIsCopied)
{
    ASSERT_FALSE(T(1967).isEmpty());
    QImage face(40, 30, QImage::Format_RGB32);
    face.fill(Qt::red);
    const QString chosen = m_dir.filePath("face.png");
    ASSERT_TRUE(face.save(chosen));
    for (const int storedLength : { 256, 255 }) {
        SCOPED_TRACE(storedLength);
        m_prompts.clear();
        const QString base = m_dir.filePath(QString::number(storedLength));
        members::MembersContext ctx = context();
        ctx.picFolder = base + "/" + QString(storedLength - base.size() - 1 - 4 - 6, u'd') + "/pic";
        const QString copy = ctx.picFolder + "/0.png";
        ASSERT_EQ(copy.size(), storedLength);
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dan" } });
        const bool openAfterOk = addPictureAndOk(ctx, id, chosen);
        if (storedLength == 256) {
            ASSERT_EQ(m_prompts.size(), 1);
            EXPECT_TRUE(m_prompts[0].startsWith(T(4040))) << m_prompts[0].toStdString();
            EXPECT_TRUE(m_prompts[0].endsWith(T(1967))) << m_prompts[0].toStdString();
            screenshotMessage(m_prompts[0],
                mdlGUI::vbOKOnly | mdlGUI::vbCritical | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, T(11),
                QStringLiteral("picture-copy-path-too-long"));
            EXPECT_TRUE(openAfterOk);
            EXPECT_TRUE(member(id, "PicturePath").isNull());
            EXPECT_FALSE(QFileInfo::exists(ctx.picFolder)) << "nothing is made or copied";
        } else {
            EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('|').toStdString();
            EXPECT_FALSE(openAfterOk);
            EXPECT_EQ(member(id, "PicturePath").toString(), copy);
            EXPECT_TRUE(QFile::exists(copy));
        }
    }
}

// The copy of a chosen picture takes a name under the pic folder that nothing stands at in any form, at
// the name the row stores or at the copy's temporary one: a link that leads nowhere (which a save that
// passed through its name removed), a link to a file elsewhere, a file. What stood there is the
// user's and stays as it stood, also through the settling of unfinished copies at the next start; the
// row names the program's own copy. The card runs as its callers run it.
TEST_F(CardTest, APictureCopyPassesByEveryNameThatStandsAndRemovesNothing)
{
    QImage face(40, 30, QImage::Format_RGB32);
    face.fill(Qt::red);
    const QString chosen = m_dir.filePath("face.png");
    ASSERT_TRUE(face.save(chosen));
    const QString pic = context().picFolder;
    ASSERT_TRUE(QDir().mkpath(pic));
    const QString nowhere = m_dir.filePath("nowhere.png");
    const QString elsewhere = m_dir.filePath("kept.png");
    writeFile(elsewhere, "the user's");
    const std::pair<const char*, QString> links[] = {
        { "0.png.partial", nowhere },
        { "1.png", nowhere },
        { "2.png.partial", elsewhere },
        { "3.png", elsewhere },
    };
    for (const auto& [name, target] : links)
        ASSERT_TRUE(QFile::link(target, pic + "/" + name)) << name;
    writeFile(pic + "/4.png", "a file of the user's");
    writeFile(pic + "/7.png.partial", "notes of the user's");

    const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dan" } });
    frmEnrollment card(context());
    card.setMemberID(QString::number(id));
    card.choosePictureFile = [&](QWidget*, const QString&) { return chosen; };
    QTimer::singleShot(0, &card, [&] {
        QTest::mouseClick(child<QPushButton>(card, "cmdAddPicture"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
        if (card.isVisible())
            card.reject();
    });
    card.exec();
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('|').toStdString();
    const QString copy = pic + "/5.png";
    EXPECT_EQ(member(id, "PicturePath").toString(), copy);
    QFile made(copy);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    QFile original(chosen);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), original.readAll());
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(copy + ".partial") || QFileInfo(copy + ".partial").isSymLink());

    EXPECT_EQ(members::settlePictureCopies(*m_db, pic), 0);
    for (const auto& [name, target] : links) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo(pic + "/" + name).isSymLink());
        EXPECT_EQ(QFileInfo(pic + "/" + name).symLinkTarget(), target);
    }
    QFile user(pic + "/4.png");
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_EQ(user.readAll(), "a file of the user's");
    QFile notes(pic + "/7.png.partial");
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly)) << "a file of the user's under a copy's name stays";
    EXPECT_EQ(notes.readAll(), "notes of the user's");
    QFile kept(elsewhere);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's");
}

// A copy that the system refuses for a cause without a notice of its own (a pic folder that is a link
// going round in a circle) is told in the UI language, naming the copy's name, with the system's own
// words below it for support; nothing is stored and the card stays open.
TEST_F(CardTest, APictureCopyTheSystemRefusesIsToldInTheUiLanguage)
{
    ASSERT_FALSE(T(4730).isEmpty());
    const QString chosen = m_dir.filePath("face.png");
    QImage face(40, 30, QImage::Format_RGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(chosen));
    members::MembersContext ctx = context();
    ctx.picFolder = m_dir.filePath("circle");
    ASSERT_TRUE(QFile::link("circle", ctx.picFolder));
    const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dan" } });
    const bool openAfterOk = addPictureAndOk(ctx, id, chosen);
    ASSERT_EQ(m_prompts.size(), 1);
    const QString told = mdlGUI::FillPath(T(4730), ctx.picFolder + "/0.png", 1);
    EXPECT_TRUE(m_prompts[0].startsWith(T(4040))) << m_prompts[0].toStdString();
    EXPECT_TRUE(m_prompts[0].contains(told + "\r\n" + QString::fromLocal8Bit(std::strerror(ELOOP))))
        << m_prompts[0].toStdString();
    EXPECT_FALSE(m_prompts[0].contains("could not be copied")) << m_prompts[0].toStdString();
    screenshotMessage(m_prompts[0],
        mdlGUI::vbOKOnly | mdlGUI::vbCritical | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, T(11),
        QStringLiteral("picture-copy-refused"));
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(member(id, "PicturePath").isNull());
}

// A pic folder that is a link to a folder that cannot be made (a file stands in its way; a folder that
// may not be written, where the system keeps to rights) is told as a folder that cannot be made,
// naming it, with the system's reason below; nothing is stored and the card stays open.
TEST_F(CardTest, APicFolderThatCannotBeMadeIsToldAsSuch)
{
    ASSERT_FALSE(T(4780).isEmpty());
    const QString chosen = m_dir.filePath("face.png");
    QImage face(40, 30, QImage::Format_RGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(chosen));
    writeFile(m_dir.filePath("afile"), "a file");
    QDir().mkpath(m_dir.filePath("locked"));
    struct Case
    {
        const char* what;
        QString leadsTo; // where the pic folder's link leads
        int error; // the system's reason told
    } cases[] = {
        { "a file in the way", m_dir.filePath("afile/sub/pic"), ENOTDIR },
        { "a folder that may not be written", m_dir.filePath("locked/pic"), EACCES },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error == EACCES) {
            if (::geteuid() == 0)
                continue; // a folder's rights do not stop the superuser
            ASSERT_TRUE(QFile::setPermissions(m_dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
        }
        members::MembersContext ctx = context();
        ctx.picFolder = m_dir.filePath("linkedpic");
        QFile::remove(ctx.picFolder);
        ASSERT_TRUE(QFile::link(c.leadsTo, ctx.picFolder));
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dan" } });
        const bool openAfterOk = addPictureAndOk(ctx, id, chosen);
        ASSERT_EQ(m_prompts.size(), 1);
        const QString told = mdlGUI::FillPath(T(4780), ctx.picFolder, 1);
        EXPECT_TRUE(m_prompts[0].startsWith(T(4040))) << m_prompts[0].toStdString();
        EXPECT_TRUE(m_prompts[0].contains(told + "\r\n" + QString::fromLocal8Bit(std::strerror(c.error))))
            << m_prompts[0].toStdString();
        EXPECT_FALSE(m_prompts[0].contains(mdlGUI::FillPath(T(4730), ctx.picFolder + "/0.png", 1)))
            << m_prompts[0].toStdString();
        if (c.error == ENOTDIR)
            screenshotMessage(m_prompts[0],
                mdlGUI::vbOKOnly | mdlGUI::vbCritical | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, T(11),
                QStringLiteral("pic-folder-cannot-be-made"));
        m_prompts.clear();
        EXPECT_TRUE(openAfterOk);
        EXPECT_TRUE(member(id, "PicturePath").isNull());
        QFile::setPermissions(m_dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// The spouse typed in its card is kept while the save of both fails: the next OK opens the spouse
// card with what was typed there, and the retry stores it.
TEST_F(CardTest, ASpouseTypedBeforeAFailedSaveIsShownAgainForTheRetry)
{
    testsupport::GlobalsGuard guard(gblnRTL);
    gblnRTL = true;
    execute(*m_db,
        "CREATE TRIGGER refuse BEFORE INSERT ON Members WHEN NEW.FemilyHead=-1 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    frmEnrollment card(context());
    typeMarriedHead(card);
    QStringList opened; // first name and mobile each spouse card opened with
    whenNextCardOpens(card, [&](frmEnrollment& spouse) {
        opened << child<QLineEdit>(spouse, "txtFirstName")->text() + '|'
                + child<QLineEdit>(spouse, "txtMobile1")->text();
        type(spouse, "txtFirstName", "Rivka");
        type(spouse, "txtMobile1", "050-1234567");
        QTest::mouseClick(child<QPushButton>(spouse, "cmdOK"), Qt::LeftButton);
    });
    m_answers = { mdlGUI::vbYes };
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(m_prompts.size(), 2);
    EXPECT_TRUE(m_prompts[1].contains("disk full"));
    EXPECT_FALSE(card.m_bIsChanged);
    ASSERT_TRUE(card.isVisible());

    execute(*m_db, "DROP TRIGGER refuse");
    whenNextCardOpens(card, [&](frmEnrollment& spouse) {
        opened << child<QLineEdit>(spouse, "txtFirstName")->text() + '|'
                + child<QLineEdit>(spouse, "txtMobile1")->text();
        screenshot(spouse, "spouse-card-after-a-failed-save");
        QTest::mouseClick(child<QPushButton>(spouse, "cmdOK"), Qt::LeftButton);
    });
    m_answers = { mdlGUI::vbYes };
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({ "|", "Rivka|050-1234567" }));
    ASSERT_TRUE(card.m_bIsChanged);
    const long long spouse = member(card.MemberID().toLongLong(), "SpouseID").toLongLong();
    EXPECT_EQ(member(spouse, "FirstName").toString(), "Rivka");
    EXPECT_EQ(member(spouse, "MobilePhone").toString(), "050-1234567");
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 2);
}

// The card runs modally, as the members list and the family dialog run it. When the save of a new
// family head with the spouse typed in its card fails, the card stays in its run with what was
// typed; the next OK opens the spouse card filled, and the retry stores both.
TEST_F(CardTest, AFailedSaveOfAHeadWithItsSpouseKeepsTheModalCardForTheRetry)
{
    execute(*m_db, "CREATE TRIGGER refuse BEFORE INSERT ON Members BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    frmEnrollment card(context());
    QStringList spouseOpened; // the first name each spouse card opened with
    auto answerSpouseCard = [&](const QString& firstName) {
        whenNextCardOpens(card, [&, firstName](frmEnrollment& spouse) {
            spouseOpened << child<QLineEdit>(spouse, "txtFirstName")->text();
            if (!firstName.isEmpty())
                type(spouse, "txtFirstName", firstName);
            QTest::mouseClick(child<QPushButton>(spouse, "cmdOK"), Qt::LeftButton);
        });
    };
    int steps = 0;
    bool openAfterFailure = false;
    QString typedAfterFailure;
    QTimer::singleShot(0, &card, [&] {
        ++steps;
        typeMarriedHead(card);
        m_answers = { mdlGUI::vbYes };
        answerSpouseCard("Rivka");
        QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
        // The user reads the failure and, once the card's run goes on, presses OK again.
        QTimer::singleShot(50, &card, [&] {
            ++steps;
            openAfterFailure = card.isVisible();
            typedAfterFailure = child<QLineEdit>(card, "txtFirstName")->text();
            execute(*m_db, "DROP TRIGGER refuse");
            m_answers = { mdlGUI::vbYes };
            answerSpouseCard(QString());
            QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
        });
    });
    QTimer::singleShot(30000, &card, [&] { card.reject(); }); // a run that never ends fails, not hangs

    const int result = card.exec();
    EXPECT_EQ(steps, 2) << "the card's run ended before the retry";
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(typedAfterFailure, "Meir");
    ASSERT_EQ(m_prompts.size(), 3) << m_prompts.join(" | ").toStdString();
    // What failed in the UI language; the engine's reason on a line of its own.
    EXPECT_EQ(m_prompts[1], mdlParashot::GetResString(4040) + "\r\ndisk I/O error");
    {
        testsupport::GlobalsGuard guard(gblnRTL);
        gblnRTL = true;
        QMessageBox box;
        platform::win::setUpMessageBox(box, m_prompts[1], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly | mdlGUI::vbCritical),
            mdlParashot::GetResString(11));
        box.show();
        screenshot(box, "member-save-failed");
    }
    EXPECT_EQ(spouseOpened, QStringList({ "", "Rivka" }));
    ASSERT_TRUE(card.m_bIsChanged);
    const long long head = card.MemberID().toLongLong();
    EXPECT_EQ(member(head, "FirstName").toString(), "Meir");
    const long long spouse = member(head, "SpouseID").toLongLong();
    EXPECT_EQ(member(spouse, "FirstName").toString(), "Rivka");
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM Members").toInt(), 2);
}

// A stored picture path that names no readable picture opens the card at once without one: a pipe
// that nobody writes to is never waited on. Should the card wait, a writer opens the pipe after a
// few seconds, so that the test fails on the time instead of hanging.
TEST_F(CardTest, AStoredPathThatNamesNoPictureOpensTheCardAtOnceWithoutOne)
{
    const QString fifo = m_dir.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(m_dir.filePath("folder.jpg"));
    writeFile(m_dir.filePath("noise.jpg"), QByteArray(4096, '\x5a'));
    const QString good = m_dir.filePath("face.png");
    QImage face(40, 30, QImage::Format_RGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(good));
    const testsupport::PipePartner writer(fifo, testsupport::PipePartner::Writer, std::chrono::seconds(5));
    const testsupport::StandIn zero(testsupport::StandIn::LinkToZero, m_dir.filePath("zero.jpg"));
    const testsupport::StandIn huge(testsupport::StandIn::OverSize, m_dir.filePath("huge.png"));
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
        { "missing.jpg", false },
        { "noise.jpg", false },
        { "face.png", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const long long id
            = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "PicturePath", m_dir.filePath(c.stored) } });
        frmEnrollment card(context());
        card.setMemberID(QString::number(id));
        QElapsedTimer clock;
        clock.start();
        card.show();
        EXPECT_LT(clock.elapsed(), 2000);
        const QLabel* picture = child<QLabel>(card, "imgMember");
        EXPECT_EQ(!picture->pixmap().isNull(), c.shown);
        EXPECT_EQ(card.m_sPicturePath, m_dir.filePath(c.stored)) << "the stored path is kept";
    }
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('|').toStdString();
}

// A stored picture path that leads to one of the program's own files (pic a link to db or conf, a
// second name of the database in pic): the card tells it with the stored values it cannot show, and
// removing the picture only clears the row's path, told, while the file stays as it was.
TEST_F(CardTest, RemovingAPictureThatIsOneOfTheProgramsFilesOnlyClearsThePath)
{
    testsupport::GlobalsGuard globals(g_sProgramFolder, g_sIniFilePath);
    const QByteArray database = QByteArray("SQLite format 3", 16) + QByteArray(4080, '\x01');
    struct Case
    {
        const char* picLeadsTo; // pic as a link to this folder, or a folder of its own
        const char* stored; // the file of pic the row names
        const char* file; // where that file stands
    };
    const Case cases[] = {
        { "db", "info1.tmr", "db/info1.tmr" }, { "conf", "Tamrel.ini", "conf/Tamrel.ini" },
        { nullptr, "0.png", "db/info1.tmr" }, // a hard link to the database
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString inst = m_dir.filePath(QStringLiteral("inst%1").arg(run++));
        for (const char* folder : { "db", "conf", "bin" })
            ASSERT_TRUE(QDir().mkpath(inst + "/" + folder));
        writeFile(inst + "/db/info1.tmr", database);
        writeFile(inst + "/conf/Tamrel.ini", "[General]\nDbPath=" + (inst + "/db/info1.tmr").toUtf8() + "\n");
        const QString stored = inst + "/pic/" + c.stored;
        if (c.picLeadsTo) {
            ASSERT_TRUE(QFile::link(c.picLeadsTo, inst + "/pic"));
        } else {
            ASSERT_TRUE(QDir().mkpath(inst + "/pic"));
            ASSERT_EQ(
                ::link(QFile::encodeName(inst + "/" + c.file).constData(), QFile::encodeName(stored).constData()), 0);
        }
        g_sProgramFolder = inst;
        g_sIniFilePath = inst + "/conf/Tamrel.ini";
        platform::win::setProgramFiles(mdlMain::programFiles(inst + "/db/info1.tmr"));
        QFile before(inst + "/" + c.file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray content = before.readAll();

        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dan" }, { "PicturePath", stored } });
        members::MembersContext ctx = context();
        ctx.picFolder = inst + "/pic";
        m_prompts.clear();
        frmEnrollment card(ctx);
        card.setMemberID(QString::number(id));
        bool pictureShown = true;
        QTimer::singleShot(0, &card, [&] {
            pictureShown = !child<QLabel>(card, "imgMember")->pixmap().isNull();
            QTest::mouseClick(child<QPushButton>(card, "cmdRemovePicture"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
            if (card.isVisible())
                card.reject();
        });
        card.exec();
        platform::win::setProgramFiles({});

        EXPECT_FALSE(pictureShown);
        QFile after(inst + "/" + c.file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly)) << "the program's file stays";
        EXPECT_EQ(after.readAll(), content);
        EXPECT_TRUE(QFileInfo::exists(stored)) << "under the name the row stored too";
        EXPECT_TRUE(member(id, "PicturePath").toString().isEmpty());
        ASSERT_EQ(m_prompts.size(), 2) << m_prompts.join(" | ").toStdString();
        EXPECT_EQ(m_prompts[0].toStdString(),
            (T(4625) + "\r\n- " + T(4980) + ": " + mdlGUI::FillSubject("%%%1", stored, 1) + "\r\n" + T(4628))
                .toStdString());
        EXPECT_EQ(m_prompts[1], mdlGUI::FillPath(T(4981), stored, 1));
    }
}

// A chosen file that cannot be shown as a picture is refused with the reason, naming the file, and
// the card keeps the picture it had.
TEST_F(CardTest, AChosenFileThatIsNoPictureIsToldWhy)
{
    const QString fifo = m_dir.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeFile(m_dir.filePath("noise.jpg"), QByteArray(4096, '\x5a'));
    QImage big(1200, 1000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(m_dir.filePath("big.png")));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage noise(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                noise.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xff));
        ASSERT_TRUE(noise.save(&buffer, "PNG"));
    }
    writeFile(m_dir.filePath("cut.png"), png.left(png.size() / 2));
    QImage face(40, 30, QImage::Format_RGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(m_dir.filePath("face.png")));

    // The reader's memory limit, made small so that a modest file passes it.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(4);
    const testsupport::StandIn zero(testsupport::StandIn::LinkToZero, m_dir.filePath("zero.jpg"));
    const testsupport::StandIn huge(testsupport::StandIn::OverSize, m_dir.filePath("huge.png"));
    struct Case
    {
        const char* file;
        int textId; // 0: shown
        const char* size = "1200"; // the width of a picture too large, the megabytes of a file too large
    };
    const Case cases[] = {
        { "face.png", 0 },
        { "noise.jpg", 3992 },
        { "pipe.jpg", 3992 },
        { "zero.jpg", 3992 },
        { "cut.png", 3993 },
        { "big.png", 3994 },
        { "huge.png", 4131, "64" },
        { "missing.png", 3995 },
    };
    frmEnrollment card(context());
    card.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_prompts.clear();
        const QString path = m_dir.filePath(c.file);
        card.choosePictureFile = [&](QWidget*, const QString&) { return path; };
        QTest::mouseClick(child<QPushButton>(card, "cmdAddPicture"), Qt::LeftButton);
        if (c.textId == 0) {
            EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join('|').toStdString();
            EXPECT_EQ(card.m_sPicturePath, path);
            continue;
        }
        QString told = mdlGUI::FillPath(mdlParashot::GetResString(c.textId), path, 1);
        told = mdlGUI::FillSubject(mdlGUI::FillSubject(told, c.size, 2), "1000", 3);
        EXPECT_EQ(m_prompts, QStringList { told });
        QMessageBox box;
        platform::win::setUpMessageBox(
            box, told, mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, mdlParashot::GetResString(11));
        box.show();
        screenshot(box, QStringLiteral("picture-refused-") + QString::fromLatin1(c.file).section(u'.', 0, 0));
        EXPECT_EQ(card.m_sPicturePath, m_dir.filePath("face.png")) << "the card keeps its picture";
        EXPECT_FALSE(child<QLabel>(card, "imgMember")->pixmap().isNull());
    }
    QImageReader::setAllocationLimit(limit);
}

TEST_F(CardTest, ABirthDateProposesThePortionOfTheMitzvaShabbat)
{
    members::MembersContext ctx = context();
    QDate asked;
    ctx.portionOfShabbat = [&](const QDate& shabbat) {
        asked = shabbat;
        return 20;
    };
    frmEnrollment card(ctx);
    card.show();
    auto* birth = child<NullableDateEdit>(card, "dtBirthdayDate");
    birth->checkBox()->click();
    birth->dateEdit()->setDate(QDate(2012, 1, 1));
    EXPECT_EQ(asked, members::mitzvaShabbat(testCalendar(), QDateTime(QDate(2012, 1, 1), QTime()), true));
    EXPECT_EQ(child<QComboBox>(card, "cboSedra")->currentData().toInt(), 20);
}

TEST_F(CardTest, TextBoxesTakeTheirColumnSizes)
{
    frmEnrollment card(context());
    card.show();
    EXPECT_EQ(child<QLineEdit>(card, "txtLastName")->maxLength(), 30);
    EXPECT_EQ(child<QLineEdit>(card, "txtEmailAddress")->maxLength(), 40);
    EXPECT_EQ(child<QLineEdit>(card, "txtID")->maxLength(), 9);
    EXPECT_EQ(child<QLineEdit>(card, "txtRebait")->maxLength(), 4); // a whole number of four bytes
}

// The right-to-left card's birth and marriage dates show the user's short date in numbers, left
// to right, as every other date box.
TEST_F(CardTest, TheCardsDatesReadInNumbersInTheirOwnOrderUnderTheUsersLocale)
{
    testsupport::GlobalsGuard guard(gblnRTL);
    gblnRTL = true;
    QWidget rightToLeftParent;
    rightToLeftParent.setLayoutDirection(Qt::RightToLeft);
    frmEnrollment card(context(), &rightToLeftParent);
    card.show();
    for (const char* name : { "dtBirthdayDate", "dtMarriageDate" }) {
        SCOPED_TRACE(name);
        QDateTimeEdit* box = child<NullableDateEdit>(card, name)->dateEdit();
        box->setDate(QDate(2026, 12, 15));
        EXPECT_EQ(box->text(), testsupport::usersDecember15());
        EXPECT_TRUE(box->isLeftToRight());
    }
}

// A birth date typed whole over the shown one, in the user's form or with another separator, is the
// date stored.
TEST_F(CardTest, ABirthDateTypedWholeIsStoredUnderTheUsersLocale)
{
    testsupport::GlobalsGuard guard(gblnRTL);
    gblnRTL = true;
    const QString form = db::shortDateFormat();
    const QString own = QLocale::c().toString(QDate(2000, 6, 20), form);
    QStringList typings { own };
    for (const QChar sep : { u'/', u'.', u'-' })
        typings << QString(own).replace(QRegularExpression(QStringLiteral("[./-]")), QString(sep));
    for (const QString& typed : typings) {
        SCOPED_TRACE(typed.toStdString());
        frmEnrollment card(context());
        card.show();
        type(card, "txtLastName", "Gold");
        type(card, "txtFirstName", "Meir");
        auto* birth = child<NullableDateEdit>(card, "dtBirthdayDate");
        birth->checkBox()->click();
        QDateTimeEdit* box = birth->dateEdit();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        screenshot(card, "member-card-birth-date-typed");
        QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
        ASSERT_TRUE(card.m_bIsChanged);
        const long long id = card.MemberID().toLongLong();
        EXPECT_EQ(db::fromSerial(member(id, "BirthdayDate").toDouble()), QDateTime(QDate(2000, 6, 20), QTime(0, 0)));
        EXPECT_EQ(member(id, "HebBirthdaymonth").toInt(), 3); // 17 Sivan 5760
        EXPECT_EQ(member(id, "HebBirthdayDay").toInt(), 17);
    }
}

TEST_F(CardTest, TabFollowsTheFieldsAsTheyStandRightToLeftAndTopToBottom)
{
    testsupport::GlobalsGuard guard(gblnRTL);
    gblnRTL = true;
    frmEnrollment card(context());
    mdlGUI::installDialogTabOrder(&card);
    card.show();
    QCoreApplication::processEvents();
    screenshot(card, "member-card");
    // every page's captions stand whole
    auto* pages = child<QTabWidget>(card, "tabDetails");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        screenshot(card, QStringLiteral("member-card-%1").arg(page));
        const QStringList clipped = testsupport::clippedCaptions(card);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
    }
    pages->setCurrentIndex(0);
    const QStringList expected {
        // the general page: the names, the ID, the birth date and its portion, then the picture
        // buttons to their left, then gender, tribe and the Hebrew birth date, then the comment
        "txtLastName", "txtFirstName", "txtMiddleName", "txtNickName", "txtID", "dtBirthdayDate.QCheckBox",
        "dtBirthdayDate.QDateTimeEdit", "cboSedra", "cmdAddPicture", "cmdRemovePicture", "optMan", "optWoman",
        "optCohen", "optLevi", "optIsrael", "btnJC", "btnToggle", "txtComment",
        // communication: the address group on the right, then the contact group
        "txtAddress", "txtCity", "txtCountry", "txtZip", "txtEmailAddress", "txtTelHome", "txtTelWork", "txtMobile1",
        "txtFax", "lstEl",
        // community
        "cboMinian", "cboMemberType", "txtRebait", "cboTradition", "chkVIP", "chkPrayer", "chkKoreTora", "chkDevarTora",
        "chkKoreHTora", "chkAmotaMember", "lstRoles",
        // family
        "txtFatherName", "txtMotherName", "optStatus0", "optStatus1", "optStatus2", "optStatus3", "ChkFamilyHead",
        "cboSpose", "dtMarriageDate.QCheckBox", "dtMarriageDate.QDateTimeEdit", "cmdJC1", "btnToggle", "txtBlessedList",
        // the buttons, right to left, then round to the tab bar above the pages
        "cmdOK", "cmdCancel", "cmdHelp", "cmdPrev", "cmdNext", "qt_tabwidget_tabbar"
    };
    EXPECT_EQ(testsupport::tabChain(child<QLineEdit>(card, "txtLastName")).join(' ').toStdString(),
        expected.join(' ').toStdString());
}

TEST_F(CardTest, TextsLongerThanTheirColumnsAreRefusedWithTheFieldAndItsSizeNamed)
{
    frmEnrollment card(context());
    card.show();
    const QString longEmail = QString(67, u'a') + "@example.org"; // 79 characters; the column holds 40
    const struct
    {
        const char* box;
        int captionId;
        int size;
        std::function<void(QLineEdit*)> act;
        QString kept;
    } cases[] = {
        { "txtEmailAddress", 1640, 40,
            [&](QLineEdit* box) {
                QApplication::clipboard()->setText(longEmail);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            },
            QString() },
        { "txtLastName", 1607, 30, [](QLineEdit* box) { QTest::keyClicks(box, QString(33, u'k')); },
            QString(30, u'k') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        m_prompts.clear();
        QLineEdit* box = child<QLineEdit>(card, c.box);
        c.act(box);
        QApplication::processEvents();
        EXPECT_EQ(box->text(), c.kept);
        ASSERT_EQ(m_prompts.size(), 1);
        EXPECT_TRUE(m_prompts[0].contains(mdlParashot::GetResString(c.captionId).remove(u':').trimmed()))
            << m_prompts[0].toStdString();
        EXPECT_TRUE(m_prompts[0].contains(QString::number(c.size))) << m_prompts[0].toStdString();
    }

    // An address that fits is stored whole.
    m_prompts.clear();
    const QString email = QString(28, u'b') + "@example.org"; // 40 characters
    QLineEdit* emailBox = child<QLineEdit>(card, "txtEmailAddress");
    QApplication::clipboard()->setText(email);
    QTest::keyClick(emailBox, Qt::Key_V, Qt::ControlModifier);
    type(card, "txtFirstName", "Meir");
    QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
    EXPECT_EQ(scalar(*m_db, "SELECT Email FROM Members").toString(), email);
    EXPECT_EQ(scalar(*m_db, "SELECT Family FROM Members").toString().toLower(), QString(30, u'k'));
}

// A stored text longer than its column (written by an older or another program) is shown whole and
// kept by a save that did not edit it, the card run as its callers run it; an edited one is stored as
// the user left it, not cut.
TEST_F(CardTest, StoredTextsLongerThanTheirColumnsAreKeptByASaveThatDidNotEditThem)
{
    const QString family = "F" + QString(239999, u'x'); // 240,000 characters; the column holds 30
    const QVariantMap stored
        = { { "Family", family }, { "FirstName", "Meir" }, { "Email", QString(60, u'e') + "@example.org" },
              { "City", QString(45, u'c') }, { "FatherName", QString(80, u'f') }, { "Zip", "123456789012345" },
              { "BlessedList", QString(300, u'b') }, { "text60_2", QString(400, u'n') } };
    const long long id = addMember(stored);
    const auto runCard = [&](std::function<void(frmEnrollment&)> edit) { return runCardAndOk(id, edit); };

    QString shownFamily;
    ASSERT_EQ(runCard([&](frmEnrollment& card) { shownFamily = child<QLineEdit>(card, "txtLastName")->text(); }),
        int(QDialog::Accepted));
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
    EXPECT_EQ(shownFamily.size(), family.size()) << "the card shows the whole stored text";
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(member(id, it.key()).toString().size(), it.value().toString().size());
        EXPECT_EQ(member(id, it.key()).toString(), it.value().toString());
    }

    // The user shortens the family name by one character and tries to add one to the city: the
    // name is stored as left, the city whole and unchanged, with the city's size told.
    ASSERT_EQ(runCard([&](frmEnrollment& card) {
        QLineEdit* name = child<QLineEdit>(card, "txtLastName");
        name->setFocus();
        name->end(false);
        QTest::keyClick(name, Qt::Key_Backspace);
        QLineEdit* city = child<QLineEdit>(card, "txtCity");
        city->setFocus();
        city->end(false);
        QTest::keyClick(city, Qt::Key_Z);
        QApplication::processEvents();
    }),
        int(QDialog::Accepted));
    EXPECT_EQ(m_prompts, QStringList({ mdlGUI::ColumnLimitText(mdlParashot::GetResString(1636), 30) }));
    EXPECT_EQ(member(id, "Family").toString(), family.chopped(1));
    EXPECT_EQ(member(id, "City").toString(), stored["City"].toString());
}

// Another copy of the program on the same database stores the member, or deletes it, while this
// copy's card is open: the card's OK tells it, stores nothing and overwrites nothing of what the
// other copy stored; the card stays open. A card whose row is as it read it stores as ever.
TEST_F(CardTest, ACardWhoseRowAnotherCopyChangedMeanwhileOverwritesNothing)
{
    struct Case
    {
        const char* name;
        const char* otherCopy; // what the other copy stores meanwhile; empty: nothing
        bool refused;
        const char* column; // a column the other copy stored, and what it holds after the card's OK
        QVariant kept;
    };
    const Case cases[] = {
        { "another phone", "UPDATE Members SET TelHome='02-7654321' WHERE MemberID=?", true, "TelHome", "02-7654321" },
        { "another comment", "UPDATE Members SET text60_2='moved' WHERE MemberID=?", true, "text60_2", "moved" },
        { "deleted", "DELETE FROM Members WHERE MemberID=?", true, "FirstName", QVariant() },
        { "a family link the card does not write", "UPDATE Members SET FatherID=77 WHERE MemberID=?", false, "FatherID",
            77 },
        { "nothing", "", false, "TelHome", "02-1234567" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "TelHome", "02-1234567" } });
        frmEnrollment card(context());
        card.setMemberID(QString::number(id));
        bool openAfterOk = false;
        QTimer::singleShot(0, &card, [&] {
            if (*c.otherCopy) {
                auto other = db::Database::open(m_db->path());
                execute(*other, c.otherCopy, { id });
            }
            type(card, "txtFirstName", "Reuven");
            QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
            openAfterOk = card.isVisible();
            if (card.isVisible())
                card.reject();
        });
        QTimer::singleShot(30000, &card, [&] { card.reject(); }); // a run that never ends fails, not hangs
        const int result = card.exec();
        if (c.refused) {
            EXPECT_EQ(result, int(QDialog::Rejected));
            EXPECT_TRUE(openAfterOk);
            EXPECT_FALSE(card.m_bIsChanged);
            ASSERT_EQ(m_prompts.size(), 1);
            EXPECT_EQ(m_prompts[0], mdlParashot::GetResString(4040) + "\r\n" + mdlParashot::GetResString(4272));
            if (c.kept.isValid()) {
                EXPECT_EQ(member(id, "FirstName").toString(), "Ron");
            }
        } else {
            EXPECT_EQ(result, int(QDialog::Accepted));
            EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
            EXPECT_EQ(member(id, "FirstName").toString(), "Reuven");
        }
        EXPECT_EQ(member(id, c.column).toString(), c.kept.toString());
        EXPECT_EQ(member(id, c.column).isValid(), c.kept.isValid());
    }
}

// Codes that no entry of the card names (written by another program, or a list item since removed)
// are shown as their numbers, told, and stored as they were by an OK that did not change them, where the
// card stored the first entry of each list instead.
TEST_F(CardTest, StoredCodesThatNameNoEntryAreKeptByAnOkThatDidNotChangeThem)
{
    QStringList shown;
    okWithoutAChange({ { "MinyanIndex", 99 }, { "MembershipTypeID", 77 }, { "lng2", 55 }, { "Parasha", 999 } },
        [&](frmEnrollment& card) {
            for (const char* name : { "cboMinian", "cboMemberType", "cboTradition", "cboSedra" })
                shown << child<QComboBox>(card, name)->currentText();
            screenshot(card, "member-card-codes-that-name-no-entry");
        },
        // Each is told by its caption, in the card's order, as the other stored values it cannot name.
        { mdlDB::keptFieldsNotice({ { T(1627), 999 }, { T(1653), 99 }, { T(1654), 77 }, { T(3275), 55 } }) });
    EXPECT_EQ(shown, QStringList({ "99", "77", "55", "999" }));
}

TEST_F(CardTest, AStoredCodeBeyondAWholeNumberIsToldAndTheCardOpensAndKeepsIt)
{
    // Numbers beyond a whole number in codes the card reads: the card names every such field with its
    // stored number in one notice, opens with every detail it could read, and its OK stores what the
    // user did not change as it was, where the card did not open at all.
    const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "Address", "Herzl 5" },
        { "City", "Haifa" }, { "TelHome", "04-1234567" }, { "ShevetID", qlonglong(5000000000) },
        { "MinyanIndex", qlonglong(-5000000000) } });
    // A discount stored as a text that reads as no number is named and kept in the same way.
    m_db->Execute(QStringLiteral("Update Members set Percent='abc' where MemberID=%1").arg(id));
    frmEnrollment card(context());
    card.setMemberID(QString::number(id));
    QString family;
    QTimer::singleShot(50, &card, [&] {
        if (!card.isVisible())
            return;
        family = child<QLineEdit>(card, "txtLastName")->text();
        QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
    });
    QTimer::singleShot(30000, &card, [&] { card.reject(); }); // a run that never ends fails, not hangs
    card.exec();
    EXPECT_EQ(family, "Katz");
    ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
    EXPECT_EQ(m_prompts[0].toStdString(),
        (T(4625) + "\r\n- " + T(1615) + ": " + mdlGUI::FillSubject("%%%1", "5000000000", 1) + "\r\n- " + T(1653) + ": "
            + mdlGUI::FillSubject("%%%1", "-5000000000", 1) + "\r\n- " + T(1655) + ": "
            + mdlGUI::FillSubject("%%%1", "abc", 1) + "\r\n" + T(4628))
            .toStdString());
    screenshotMessage(
        m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), T(11), "member-card-kept-numbers-notice");
    EXPECT_EQ(member(id, "Address").toString(), "Herzl 5");
    EXPECT_EQ(member(id, "City").toString(), "Haifa");
    EXPECT_EQ(member(id, "TelHome").toString(), "04-1234567");
    EXPECT_EQ(member(id, "ShevetID").toLongLong(), 5000000000LL);
    EXPECT_EQ(member(id, "MinyanIndex").toLongLong(), -5000000000LL);
    EXPECT_EQ(member(id, "typeof(Percent)").toString(), "text");
    EXPECT_EQ(member(id, "Percent").toString(), "abc");
}

// Stored dates that the card's date boxes cannot show (before the first day a box takes, after its
// last, a value that names no date): the card opens, names each in one notice with what it stores, and
// shows it empty; an OK without a change stores the date and its Hebrew day as they were, and a date
// the user sets is stored with its Hebrew day.
TEST_F(CardTest, StoredDatesTheBoxesCannotShowAreToldAndKeptByAnOkThatDidNotChangeThem)
{
    const struct
    {
        const char* name;
        QVariant birth;
        QVariant marriage;
        QStringList told;
    } cases[] = {
        { "born before the first day", -100000.0, QVariant(),
            { T(1626) + ": " + mdlGUI::FillSubject("%%%1", db::shortDateText(db::fromSerial(-100000)), 1) } },
        { "born after the last day, married on no date", 3000000.0, QString("soon"),
            { T(1626) + ": " + mdlGUI::FillSubject("%%%1", db::shortDateText(db::fromSerial(3000000)), 1),
                T(1663) + ": " + mdlGUI::FillSubject("%%%1", "soon", 1) } },
        // Numbers that name no day are named as stored.
        { "born a million million days away, married at infinity", 1e12, std::numeric_limits<double>::infinity(),
            { T(1626) + ": " + mdlGUI::FillSubject("%%%1", "1000000000000", 1),
                T(1663) + ": " + mdlGUI::FillSubject("%%%1", "inf", 1) } },
        { "born at minus infinity", -std::numeric_limits<double>::infinity(), QVariant(),
            { T(1626) + ": " + mdlGUI::FillSubject("%%%1", "-inf", 1) } },
    };
    for (const auto& c : cases) {
        for (const bool setBirth : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (setBirth ? ", the birth date set" : ""));
            m_prompts.clear();
            const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "FemilyHead", -1 },
                { "Marrid", 1 }, { "BirthdayDate", c.birth }, { "HebBirthdayDay", 3 }, { "HebBirthdaymonth", 4 },
                { "HebBirthdayYear", 5385 }, { "MarriageDate", c.marriage }, { "HebMarriageDay", 9 } });
            bool shownEmpty = false;
            const int result = runCardAndOk(id, [&](frmEnrollment& card) {
                auto* birth = child<NullableDateEdit>(card, "dtBirthdayDate");
                shownEmpty = birth->isEmpty();
                if (!setBirth && QString(c.name).startsWith("born after"))
                    screenshot(card, "member-card-kept-dates");
                if (setBirth) {
                    // The user ticks the box and types the day.
                    QTest::mouseClick(birth->checkBox(), Qt::LeftButton);
                    QDateTimeEdit* edit = birth->dateEdit();
                    edit->setFocus();
                    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(edit, QDate(1990, 5, 20).toString(db::shortDateFormat()));
                    QTest::keyClick(edit, Qt::Key_Tab);
                }
            });
            EXPECT_EQ(result, int(QDialog::Accepted));
            EXPECT_TRUE(shownEmpty);
            ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
            EXPECT_EQ(m_prompts[0].toStdString(),
                (T(4625) + "\r\n- " + c.told.join("\r\n- ") + "\r\n" + T(4628)).toStdString());
            if (!setBirth && c.told.size() == 2)
                screenshotMessage(m_prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), T(11),
                    "member-card-kept-dates-notice");
            if (setBirth) {
                EXPECT_EQ(members::dateFromVariant(member(id, "BirthdayDate")).date(), QDate(1990, 5, 20));
                EXPECT_NE(member(id, "HebBirthdayYear").toInt(), 5385);
            } else {
                EXPECT_EQ(member(id, "BirthdayDate").toDouble(), c.birth.toDouble());
                EXPECT_EQ(member(id, "HebBirthdayYear").toInt(), 5385);
            }
            EXPECT_EQ(member(id, "MarriageDate").toString(), c.marriage.toString());
            EXPECT_EQ(member(id, "MarriageDate").isValid(), c.marriage.isValid());
            if (c.marriage.isValid()) {
                EXPECT_EQ(member(id, "HebMarriageDay").toInt(), 9);
            }
        }
    }
}

// Stored dates that no date holds (millions of years away, infinities): an OK that did not change
// them leaves them as stored, with their Hebrew days, where it stored the first day of the serial count.
TEST_F(CardTest, StoredDatesThatNoDateHoldsAreLeftAsStoredByAnOkThatDidNotChangeThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        double birth;
        double marriage;
    } cases[] = {
        { "a million million days", 1e12, 1e300 },
        { "the largest numbers", 1e300, -1e300 },
        { "infinities", inf, -inf },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "FemilyHead", -1 },
            { "Marrid", 1 }, { "BirthdayDate", c.birth }, { "HebBirthdayYear", 5385 }, { "MarriageDate", c.marriage },
            { "HebMarriageDay", 9 } });
        EXPECT_EQ(runCardAndOk(id, [](frmEnrollment&) {}), int(QDialog::Accepted));
        EXPECT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
        EXPECT_EQ(member(id, "BirthdayDate").toDouble(), c.birth);
        EXPECT_EQ(member(id, "MarriageDate").toDouble(), c.marriage);
        EXPECT_EQ(member(id, "HebBirthdayYear").toInt(), 5385);
        EXPECT_EQ(member(id, "HebMarriageDay").toInt(), 9);
    }
}

TEST_F(CardTest, RolesAndMailingListsTheListsDoNotOfferAreKeptByItsOk)
{
    // The lists offer roles 1 and 5 and mailing list 2; the member also holds role 4 and mailing
    // list 7, which no list shows, and which an OK used to clear with every flag of the row.
    const long long id = addMember(
        { { "Family", "Katz" }, { "FirstName", "Ron" }, { "text60_3", "0001100000" }, { "text60_1", "0100001" } });
    const auto ones = [&](const char* column) {
        QString flags = member(id, column).toString();
        while (flags.endsWith(QLatin1Char('0')))
            flags.chop(1);
        return flags;
    };
    const struct
    {
        bool dropTreasurer;
        const char* roles;
    } cases[] = { { false, "00011" }, { true, "0001" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropTreasurer);
        frmEnrollment card(context());
        card.setMemberID(QString::number(id));
        QTimer::singleShot(0, &card, [&] {
            if (c.dropTreasurer)
                child<QListWidget>(card, "lstRoles")->item(1)->setSelected(false);
            QTest::mouseClick(child<QPushButton>(card, "cmdOK"), Qt::LeftButton);
        });
        QTimer::singleShot(30000, &card, [&] { card.reject(); }); // a run that never ends fails, not hangs
        EXPECT_EQ(card.exec(), int(QDialog::Accepted));
        EXPECT_EQ(ones("text60_3"), c.roles);
        EXPECT_EQ(ones("text60_1"), "0100001");
    }
}

// A tribe or marital status that no button names checks none of its buttons and is stored as it
// was by an OK that did not change it, where the card checked Israel and single and stored those.
TEST_F(CardTest, StoredTribeAndStatusThatNameNoButtonAreKeptByAnOkThatDidNotChangeThem)
{
    QStringList checked;
    QVariantMap row { { "Family", "Katz" }, { "FirstName", "Dan" }, { "ShevetID", 7 }, { "Marrid", 9 } };
    const long long id = addMember(row);
    const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
    EXPECT_EQ(runCardAndOk(id,
                  [&](frmEnrollment& card) {
                      for (QRadioButton* b : card.findChildren<QRadioButton*>())
                          if (b->isChecked()
                              && (b->objectName().startsWith("optStatus") || b->objectName() == "optCohen"
                                  || b->objectName() == "optLevi" || b->objectName() == "optIsrael"))
                              checked << b->objectName();
                      screenshot(card, "member-card-tribe-and-status-that-name-no-button");
                  }),
        int(QDialog::Accepted));
    EXPECT_TRUE(checked.isEmpty()) << checked.join(" ").toStdString();
    // Each is named as stored in the card's notice, as a code that is not whole is.
    EXPECT_EQ(m_prompts.join(" | ").toStdString(),
        mdlDB::keptFieldsNotice({ { T(1615), qlonglong(7) }, { T(1619), qlonglong(9) } }).toStdString());
    EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
}

// A family head whose stored status names none of the card's (Null, shown as single; a number no
// button names; a real that is not whole), with a spouse and a marriage date whose Hebrew day differs
// from the civil one, and a wife whose row names him: the card tells the status as stored (a Null as
// empty), and an OK without a change leaves both rows as stored, where it erased his spouse, marriage
// date and Hebrew marriage day, and for Null the wife's link to him. A status the user chooses still does what it does:
// divorced clears both links.
TEST_F(CardTest, AnOkWithoutAChangeOverAStatusThatNamesNoneKeepsTheSpouseAndTheMarriage)
{
    const struct
    {
        const char* name;
        QVariant status;
    } cases[] = {
        { "a status that holds Null", QVariant() },
        { "a status no button names", qlonglong(99) },
        { "a status that is not whole", 2.6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        const long long wife
            = addMember({ { "Family", "Levi" }, { "FirstName", "Dina" }, { "Gender", 0 }, { "Marrid", 1 } });
        const members::HebDate wedding = members::hebrewOfEvening(context().cal(), members::dateFromVariant(33886.0));
        const long long head = addMember({ { "Family", "Levi" }, { "FirstName", "Avi" }, { "Gender", -1 },
            { "FemilyHead", -1 }, { "SpouseID", wife }, { "MarriageDate", 33886.0 }, { "HebMarriageDay", wedding.day },
            { "HebMarriageMonth", wedding.month }, { "HebMarriageYear", wedding.year } });
        m_db->Execute(QStringLiteral("UPDATE Members SET Marrid=? WHERE MemberID=?"), { c.status, head });
        m_db->Execute(QStringLiteral("UPDATE Members SET SpouseID=? WHERE MemberID=?"), { head, wife });
        const QString headBefore = testsupport::storedRow(*m_db, "Members", "MemberID", head);
        const QString wifeBefore = testsupport::storedRow(*m_db, "Members", "MemberID", wife);
        EXPECT_EQ(runCardAndOk(head, [](frmEnrollment&) {}), int(QDialog::Accepted));
        // Each is told as stored, a Null as empty.
        EXPECT_EQ(
            m_prompts.join(" | ").toStdString(), mdlDB::keptFieldsNotice({ { T(1619), c.status } }).toStdString());
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", head).toStdString(), headBefore.toStdString());
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", wife).toStdString(), wifeBefore.toStdString());
        // Divorced, chosen by the user, clears his spouse and marriage and her link to him.
        m_prompts.clear();
        EXPECT_EQ(runCardAndOk(head, [&](frmEnrollment& card) { child<QRadioButton>(card, "optStatus2")->click(); }),
            int(QDialog::Accepted));
        EXPECT_EQ(member(head, "Marrid").toInt(), 2);
        for (const char* column : { "SpouseID", "MarriageDate", "HebMarriageDay" })
            EXPECT_EQ(member(head, QString("typeof(%1)").arg(column)).toString(), "null") << column;
        EXPECT_EQ(member(wife, "typeof(SpouseID)").toString(), "null");
    }
}

// An OK without a change stores every column as it was read: a spouse stored as 0 (no member) and
// flag strings shorter than their column, as an import writes them, where the OK wrote Null and
// padded both strings to the column's 255 characters. A changed flag string is written at the
// column's size.
TEST_F(CardTest, AnOkWithoutAChangeLeavesTheSpouseAndTheFlagStringsAsStored)
{
    const struct
    {
        const char* name;
        bool head;
        bool dropRole;
    } cases[] = {
        { "a member who heads no family", false, false },
        { "a single family head", true, false },
        { "a role dropped", false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "SpouseID", 0 },
            { "FemilyHead", c.head ? -1 : 0 }, { "text60_3", "0000100001" }, { "text60_1", "0000000001" } });
        EXPECT_EQ(runCardAndOk(id,
                      [&](frmEnrollment& card) {
                          if (c.dropRole)
                              child<QListWidget>(card, "lstRoles")->item(1)->setSelected(false);
                      }),
            int(QDialog::Accepted));
        EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
        EXPECT_EQ(member(id, "typeof(SpouseID)").toString(), "integer");
        EXPECT_EQ(member(id, "SpouseID").toInt(), 0);
        EXPECT_EQ(member(id, "text60_1").toString(), "0000000001");
        if (c.dropRole) {
            // Role 10, which the list does not offer, stays.
            QString roles(members::kFlagStringSize, QLatin1Char('0'));
            roles[9] = QLatin1Char('1');
            EXPECT_EQ(member(id, "text60_3").toString(), roles);
        } else
            EXPECT_EQ(member(id, "text60_3").toString(), "0000100001");
    }
}

// An OK without a change leaves the whole row as stored, as the engine holds it: a text column that
// holds Null (the card shows it empty) stays Null, where the OK wrote an empty text into each, and an
// empty text stays empty; a code that holds Null (the card shows its default) stays Null, where the OK
// wrote the default into it, and the tribe, the status, the minyan and the membership type are told as
// empty; a code or key stored as a real that is not whole is told as stored and kept,
// where the card showed and stored the code it rounds to. A text the user types is stored, and a box
// typed in and emptied again over a Null stays as the card showed it.
TEST_F(CardTest, AnOkWithoutAChangeLeavesEveryColumnAsStored)
{
    const QString empty = mdlGUI::FillSubject("%%%1", mdlDB::storedValueText(QVariant()), 1);
    const struct
    {
        const char* name;
        QVariantMap stored;
        QStringList told;
    } cases[] = {
        { "text columns that hold Null", {}, {} },
        { "codes that hold Null",
            { { "ShevetID", QVariant() }, { "Marrid", QVariant() }, { "MinyanIndex", QVariant() },
                { "MembershipTypeID", QVariant() } },
            { T(1615) + ": " + empty, T(1653) + ": " + empty, T(1654) + ": " + empty, T(1619) + ": " + empty } },
        { "text columns that hold empty texts",
            { { "MidName", QString("") }, { "NickName", QString("") }, { "TelWork", QString("") },
                { "Fax", QString("") }, { "Country", QString("") }, { "MotherName", QString("") },
                { "BlessedList", QString("") }, { "text60_2", QString("") } },
            {} },
        { "codes and a spouse that are not whole",
            { { "ShevetID", 1.5 }, { "MinyanIndex", 2.6 }, { "MembershipTypeID", 0.5 }, { "SpouseID", 2.6 } },
            { T(1615) + ": " + mdlGUI::FillSubject("%%%1", "1.5", 1),
                T(1653) + ": " + mdlGUI::FillSubject("%%%1", "2.6", 1),
                T(1654) + ": " + mdlGUI::FillSubject("%%%1", "0.5", 1),
                T(1662) + ": " + mdlGUI::FillSubject("%%%1", "2.6", 1) } },
        // A discount another program stored beyond what the card takes is shown whole and neither judged
        // nor rounded while its box is left.
        { "a discount that is not whole", { { "Percent", 12.25 } }, {} },
        { "a discount beyond a hundred", { { "Percent", 150 } }, {} },
        { "a discount below zero", { { "Percent", -5 } }, {} },
        // Names another program stored with blanks around them or a small first letter are shown as
        // stored and kept: only a name the user types is trimmed and given a capital first letter.
        { "names with blanks and small first letters",
            { { "Family", QString("de Silva ") }, { "FirstName", QString(" paul") },
                { "MidName", QString("bar Yohai") }, { "NickName", QString("  ") }, { "FatherName", QString("Oscar ") },
                { "MotherName", QString(" ruth") } },
            {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        // The Adar custom and the discount, which the card shows as their default over a Null, hold Null
        // unless the case stores them; the tribe, the status, the minyan and the membership type hold
        // the codes a new card stores unless the case stores them.
        QVariantMap row { { "Family", "Katz" }, { "FirstName", "Dan" } };
        row.insert(c.stored);
        const long long id = addMember(row);
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_EQ(runCardAndOk(id, [](frmEnrollment&) {}), int(QDialog::Accepted));
        const QString told
            = c.told.isEmpty() ? QString() : T(4625) + "\r\n- " + c.told.join("\r\n- ") + "\r\n" + T(4628);
        EXPECT_EQ(m_prompts.join(" | ").toStdString(), told.toStdString());
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
    }
    // What the user types is stored; a box typed in and emptied again shows what it showed, and stays.
    m_prompts.clear();
    const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "ShevetID", 2 } });
    EXPECT_EQ(runCardAndOk(id,
                  [&](frmEnrollment& card) {
                      type(card, "txtMiddleName", "Meir");
                      type(card, "txtNickName", "x");
                      child<QLineEdit>(card, "txtNickName")->clear();
                  }),
        int(QDialog::Accepted));
    EXPECT_EQ(member(id, "MidName").toString(), "Meir");
    EXPECT_EQ(member(id, "typeof(NickName)").toString(), "null");
    // A code chosen over a stored Null is stored; the codes left alone stay Null.
    const long long levi = addMember({ { "Family", "Katz" }, { "FirstName", "Gil" }, { "ShevetID", QVariant() },
        { "Marrid", QVariant() }, { "MinyanIndex", QVariant() }, { "MembershipTypeID", QVariant() } });
    EXPECT_EQ(runCardAndOk(levi,
                  [&](frmEnrollment& card) {
                      child<QRadioButton>(card, "optLevi")->click();
                      child<QRadioButton>(card, "optStatus2")->click();
                  }),
        int(QDialog::Accepted));
    EXPECT_EQ(member(levi, "ShevetID").toInt(), 1);
    EXPECT_EQ(member(levi, "Marrid").toInt(), 2);
    for (const char* column : { "MinyanIndex", "MembershipTypeID", "lng2", "Percent" })
        EXPECT_EQ(member(levi, QString("typeof(%1)").arg(column)).toString(), "null") << column;
    // A discount the user types over a stored one beyond a hundred is judged: refused, then stored.
    const long long ron = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" }, { "Percent", 150 } });
    m_prompts.clear();
    EXPECT_EQ(runCardAndOk(ron,
                  [&](frmEnrollment& card) {
                      type(card, "txtRebait", "120");
                      QTimer::singleShot(0, &card, [&card] { card.reject(); }); // once the refusal is told
                  }),
        int(QDialog::Rejected));
    EXPECT_EQ(m_prompts.join(" | ").toStdString(), T(1954).toStdString());
    EXPECT_EQ(member(ron, "Percent").toInt(), 150);
    EXPECT_EQ(runCardAndOk(ron, [&](frmEnrollment& card) { type(card, "txtRebait", "20"); }), int(QDialog::Accepted));
    EXPECT_EQ(member(ron, "Percent").toInt(), 20);
}

// A Yes/No column of a database another program wrote (its table without the program's own rule that
// keeps them -1 or 0) that holds Null, 1 or 5: the card, run as its callers run it, shows a Null
// cleared (the gender as a woman's, told) and any other number checked, and an OK that leaves the boxes
// leaves the whole row as stored, where it wrote 0 over a Null and -1 over a 1. A box the user ticks
// is stored; a family head mark left Null touches no child's link to him, and one the user clears
// unlinks his family as before.
TEST_F(CardTest, YesNoColumnsAnotherProgramWroteAreKeptByAnOkThatLeavesTheirBoxes)
{
    execute(*m_db, "DROP TRIGGER Members_yesno_insert");
    execute(*m_db, "DROP TRIGGER Members_yesno_update");
    const char* const columns[]
        = { "Gender", "AmotaMember", "VIP", "KoreTora", "KoreAftra", "DevarTora", "Hazan", "FemilyHead" };
    for (const QVariant& stored : { QVariant(), QVariant(1), QVariant(5) }) {
        SCOPED_TRACE(stored.isNull() ? std::string("Null") : stored.toString().toStdString());
        m_prompts.clear();
        QVariantMap row { { "Family", "Katz" }, { "FirstName", "Dan" } };
        for (const char* column : columns)
            row.insert(column, stored);
        const long long id = addMember(row);
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
        ASSERT_TRUE(before.contains(stored.isNull() ? "|VIP=null:NULL|" : "|VIP=integer:" + stored.toString() + "|"))
            << before.toStdString();
        bool vipShown = stored.isNull(); // the opposite of what the card is to show
        EXPECT_EQ(
            runCardAndOk(id, [&](frmEnrollment& card) { vipShown = child<QCheckBox>(card, "chkVIP")->isChecked(); }),
            int(QDialog::Accepted));
        EXPECT_EQ(vipShown, !stored.isNull());
        // A Null gender, shown as a woman's, is told (AGenderStoredAsNoneIsToldAndKeptByAnOkThatLeavesIt).
        EXPECT_EQ(m_prompts.join(" | ").toStdString(),
            stored.isNull() ? mdlDB::keptFieldsNotice({ { T(1612), stored } }).toStdString() : std::string());
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
    }
    // A box the user ticks over a Null is stored; the boxes left stay Null, and a family head mark left
    // Null touches no child's link to him.
    const long long dina = addMember({ { "Family", "Katz" }, { "FirstName", "Dina" }, { "Gender", QVariant() },
        { "VIP", QVariant() }, { "AmotaMember", QVariant() }, { "FemilyHead", QVariant() } });
    const long long kid = addMember({ { "Family", "Katz" }, { "FirstName", "Kid" }, { "FatherID", dina } });
    EXPECT_EQ(runCardAndOk(dina, [&](frmEnrollment& card) { child<QCheckBox>(card, "chkVIP")->click(); }),
        int(QDialog::Accepted));
    EXPECT_EQ(member(dina, "VIP").toInt(), -1);
    for (const char* column : { "Gender", "AmotaMember", "FemilyHead" })
        EXPECT_EQ(member(dina, QString("typeof(%1)").arg(column)).toString(), "null") << column;
    EXPECT_EQ(member(kid, "FatherID").toLongLong(), dina);
    // A member whose head mark the user clears leaves no family behind him.
    execute(*m_db, "UPDATE Members SET FemilyHead=1 WHERE MemberID=?", { dina });
    EXPECT_EQ(runCardAndOk(dina, [&](frmEnrollment& card) { child<QCheckBox>(card, "ChkFamilyHead")->click(); }),
        int(QDialog::Accepted));
    EXPECT_EQ(member(dina, "FemilyHead").toInt(), 0);
    EXPECT_EQ(member(kid, "typeof(FatherID)").toString(), "null");
}

// A woman's card (her gender stored 0 or Null, which the card shows as a woman's) whose stored honour
// roles are Yes (-1, or a 5 another program wrote): the card, run as its callers run it, shows the role
// boxes ticked and greyed, and an OK without a change leaves the whole row as stored, where it wrote 0
// over them. The roles are cleared when the user changes the gender to a woman's.
TEST_F(CardTest, AWomansStoredHonourRolesAreKeptByAnOkThatLeavesHerGender)
{
    execute(*m_db, "DROP TRIGGER Members_yesno_insert");
    execute(*m_db, "DROP TRIGGER Members_yesno_update");
    for (const QVariant& gender : { QVariant(0), QVariant() }) {
        SCOPED_TRACE(gender.isNull() ? std::string("Null") : gender.toString().toStdString());
        m_prompts.clear();
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dina" }, { "Gender", gender },
            { "KoreTora", -1 }, { "KoreAftra", 5 }, { "Hazan", -1 } });
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
        bool shownTickedAndGreyed = false;
        EXPECT_EQ(runCardAndOk(id,
                      [&](frmEnrollment& card) {
                          shownTickedAndGreyed = child<QRadioButton>(card, "optWoman")->isChecked();
                          for (const char* box : { "chkKoreTora", "chkKoreHTora", "chkPrayer" })
                              shownTickedAndGreyed = shownTickedAndGreyed && child<QCheckBox>(card, box)->isChecked()
                                  && !child<QCheckBox>(card, box)->isEnabled();
                      }),
            int(QDialog::Accepted));
        EXPECT_TRUE(shownTickedAndGreyed);
        EXPECT_EQ(m_prompts.join(" | ").toStdString(),
            gender.isNull() ? mdlDB::keptFieldsNotice({ { T(1612), gender } }).toStdString() : std::string());
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
    }
    // A man's roles are cleared when the user makes him a woman, and the greyed boxes show them
    // cleared, as they are stored, where they still showed the ticks.
    const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dan" }, { "Gender", -1 }, { "KoreTora", -1 },
        { "KoreAftra", 5 }, { "Hazan", -1 } });
    const auto ticks = [&](frmEnrollment& card) {
        QString shown;
        for (const char* box : { "chkKoreTora", "chkKoreHTora", "chkPrayer" })
            shown += child<QCheckBox>(card, box)->isChecked() ? u'1' : u'0';
        return shown.toStdString();
    };
    std::string shown;
    EXPECT_EQ(runCardAndOk(id,
                  [&](frmEnrollment& card) {
                      child<QRadioButton>(card, "optWoman")->click();
                      shown = ticks(card);
                      child<QTabWidget>(card, "tabDetails")->setCurrentIndex(2);
                      screenshot(card, QStringLiteral("member-card-made-a-woman-honours-cleared"));
                  }),
        int(QDialog::Accepted));
    EXPECT_EQ(shown, "000");
    for (const char* column : { "Gender", "KoreTora", "KoreAftra", "Hazan" })
        EXPECT_EQ(member(id, column).toInt(), 0) << column;
    // Made a woman and a man again, the man's boxes show his roles again, and they stay as stored; a
    // woman as read made a man and a woman again shows her stored roles again, and keeps them.
    for (const auto& [gender, clicks] :
        { std::pair { -1, std::array { "optWoman", "optMan" } }, { 0, std::array { "optMan", "optWoman" } } }) {
        SCOPED_TRACE(clicks[0]);
        const long long again = addMember({ { "Family", "Katz" }, { "FirstName", "Gil" }, { "Gender", gender },
            { "KoreTora", -1 }, { "KoreAftra", 5 }, { "Hazan", 0 } });
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", again);
        EXPECT_EQ(runCardAndOk(again,
                      [&](frmEnrollment& card) {
                          child<QRadioButton>(card, clicks[0])->click();
                          child<QRadioButton>(card, clicks[1])->click();
                          shown = ticks(card);
                      }),
            int(QDialog::Accepted));
        EXPECT_EQ(shown, "110");
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", again).toStdString(), before.toStdString());
    }
}

// A gender stored as none, Null (which reads as a woman's) or a text that is no number (which reads as a
// man's), of a member holding honour roles: the card, run as its callers run it, shows the gender as it
// reads and tells the stored value in its notice of stored values, where it showed it without a word;
// an OK without a change keeps the whole row as stored, a woman's greyed roles included. A gender the
// user chooses is stored, with the roles the gender rules give.
TEST_F(CardTest, AGenderStoredAsNoneIsToldAndKeptByAnOkThatLeavesIt)
{
    execute(*m_db, "DROP TRIGGER Members_yesno_insert");
    execute(*m_db, "DROP TRIGGER Members_yesno_update");
    const struct
    {
        const char* name;
        QVariant stored;
        bool shownAsMan;
    } cases[]
        = { { "Null", QVariant(), false }, { "a word", QVariant("male"), true }, { "blanks", QVariant("  "), true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Dina" }, { "Gender", c.stored },
            { "KoreTora", -1 }, { "KoreAftra", 0 }, { "Hazan", -1 } });
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
        bool shownAsMan = !c.shownAsMan;
        QString roles;
        EXPECT_EQ(runCardAndOk(id,
                      [&](frmEnrollment& card) {
                          shownAsMan = child<QRadioButton>(card, "optMan")->isChecked();
                          EXPECT_NE(child<QRadioButton>(card, "optWoman")->isChecked(), shownAsMan);
                          for (const char* box : { "chkKoreTora", "chkKoreHTora", "chkPrayer" })
                              roles += child<QCheckBox>(card, box)->isChecked() ? u'1' : u'0';
                      }),
            int(QDialog::Accepted));
        EXPECT_EQ(shownAsMan, c.shownAsMan);
        EXPECT_EQ(roles.toStdString(), "101");
        EXPECT_EQ(
            m_prompts.join(" | ").toStdString(), mdlDB::keptFieldsNotice({ { T(1612), c.stored } }).toStdString());
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
    }
    // A Null gender the user makes a man's is stored as a man's, and his roles as the boxes show them;
    // one he makes a woman's (a word read as a man's) is stored as a woman's, her roles cleared.
    for (const auto& [stored, click, gender] :
        { std::tuple { QVariant(), "optMan", -1 }, { QVariant("male"), "optWoman", 0 } }) {
        SCOPED_TRACE(click);
        const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Gil" }, { "Gender", stored },
            { "KoreTora", -1 }, { "KoreAftra", 0 }, { "Hazan", -1 } });
        EXPECT_EQ(runCardAndOk(id, [&](frmEnrollment& card) { child<QRadioButton>(card, click)->click(); }),
            int(QDialog::Accepted));
        EXPECT_EQ(member(id, "Gender").toInt(), gender);
        EXPECT_EQ(member(id, "KoreTora").toInt(), gender);
        EXPECT_EQ(member(id, "KoreAftra").toInt(), 0);
        EXPECT_EQ(member(id, "Hazan").toInt(), gender);
    }
}

// A gender, tribe, minyan, membership type or marital status stored as none (Null) in a database
// another program wrote, which the card shows as a woman's, Israel, the first minyan, a regular member
// and single: the card, run as its callers run it, shows each so and tells it as empty in its notice of
// stored values, where it showed the tribe, the minyan, the type and the status without a word; an OK
// that leaves its box writes nothing to its column (a trigger counts every write, one of the same
// value too) and the row stays as stored, where it wrote Null over it. A value the user chooses over
// the Null is stored.
TEST_F(CardTest, FieldsStoredAsNoneAreToldAndKeptByAnOkThatLeavesTheirBoxes)
{
    execute(*m_db, "DROP TRIGGER Members_yesno_insert");
    execute(*m_db, "DROP TRIGGER Members_yesno_update");
    execute(*m_db, "CREATE TABLE CardWrites (Col TEXT)");
    const struct
    {
        const char* column;
        int caption;
        int page; // the card's page that holds the field
        const char* box; // the field's list, or a button of its group
        const char* shown; // the code its list shows, or its checked button
        const char* chosen; // the user's choice: a code of the list, or a button
        int stored; // the choice as it is stored
    } cases[] = {
        { "Gender", 1612, 0, "optMan", "optWoman", "optMan", -1 },
        { "ShevetID", 1615, 0, "optCohen", "optIsrael", "optLevi", 1 },
        { "MinyanIndex", 1653, 2, "cboMinian", "0", "1", 1 },
        { "MembershipTypeID", 1654, 2, "cboMemberType", "0", "1", 1 },
        { "Marrid", 1619, 3, "optStatus0", "optStatus0", "optStatus2", 2 },
    };
    for (const auto& c : cases)
        execute(*m_db,
            QString("CREATE TRIGGER CardWrites_%1 AFTER UPDATE OF %1 ON Members BEGIN INSERT INTO CardWrites "
                    "VALUES ('%1'); END")
                .arg(c.column));
    // The writes of the columns named, each once for every statement that wrote it; the count starts again.
    const auto writes = [&](const QStringList& columns) {
        const QString written = scalar(*m_db,
            QString("SELECT group_concat(Col, ' ') FROM CardWrites WHERE Col IN ('%1')").arg(columns.join("', '")))
                                    .toString();
        execute(*m_db, "DELETE FROM CardWrites");
        return written.toStdString();
    };
    // A member whose every one of these fields holds a value the card names, but those given as Null.
    const auto addMemberWithNulls = [&](const QStringList& nulls) {
        QVariantMap row { { "Family", "Katz" }, { "FirstName", "Dan" }, { "Gender", -1 }, { "ShevetID", 2 },
            { "MinyanIndex", 0 }, { "MembershipTypeID", 0 }, { "Marrid", 0 } };
        for (const QString& column : nulls)
            row.insert(column, QVariant());
        return addMember(row);
    };
    // What the card shows for a field: the code its list shows, or the checked button of the group.
    const auto shownIn = [&](frmEnrollment& card, const char* box) {
        if (auto* list = card.findChild<QComboBox*>(box))
            return QString::number(list->currentData().toInt());
        QString checked;
        for (const QRadioButton* button : child<QRadioButton>(card, box)->parentWidget()->findChildren<QRadioButton*>())
            if (button->isChecked())
                checked += button->objectName();
        return checked;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        m_prompts.clear();
        const long long id = addMemberWithNulls({ c.column });
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
        writes({});
        QString shown;
        EXPECT_EQ(runCardAndOk(id, [&](frmEnrollment& card) { shown = shownIn(card, c.box); }), int(QDialog::Accepted));
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(m_prompts.join(" | ").toStdString(),
            mdlDB::keptFieldsNotice({ { T(c.caption), QVariant() } }).toStdString());
        EXPECT_EQ(writes({ c.column }), "");
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
        // The user's choice over the Null, made by a click or by the key that moves the list, is stored.
        const long long chosenBy = addMemberWithNulls({ c.column });
        EXPECT_EQ(runCardAndOk(chosenBy,
                      [&](frmEnrollment& card) {
                          child<QTabWidget>(card, "tabDetails")->setCurrentIndex(c.page);
                          if (auto* list = card.findChild<QComboBox*>(c.box)) {
                              list->setFocus();
                              QTest::keyClick(list, Qt::Key_Down);
                          } else {
                              child<QRadioButton>(card, c.chosen)->click();
                          }
                          shown = shownIn(card, c.box);
                      }),
            int(QDialog::Accepted));
        EXPECT_EQ(shown.toStdString(), c.chosen);
        EXPECT_EQ(member(chosenBy, c.column).toString().toStdString(), std::to_string(c.stored));
    }
    // Every one held as Null is told in one notice, in the card's order, and kept.
    m_prompts.clear();
    QStringList all;
    for (const auto& c : cases)
        all << c.column;
    const long long id = addMemberWithNulls(all);
    const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
    writes({});
    EXPECT_EQ(runCardAndOk(id, [](frmEnrollment&) {}), int(QDialog::Accepted));
    EXPECT_EQ(m_prompts.join(" | ").toStdString(),
        mdlDB::keptFieldsNotice({ { T(1612), QVariant() }, { T(1615), QVariant() }, { T(1653), QVariant() },
                                    { T(1654), QVariant() }, { T(1619), QVariant() } })
            .toStdString());
    EXPECT_EQ(writes(all), "");
    EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
}

// A stored spouse the card's list cannot show (the member himself, a number that names no member, one
// beyond a whole number), of a family head or of a member who heads none: the card opens showing no
// spouse, names the stored value in its notice, and an OK without a change keeps it as stored, where
// the OK cleared it without a word. A spouse the list shows is shown and kept without a notice.
TEST_F(CardTest, AStoredSpouseTheCardCannotShowIsToldAndKeptByAnOkWithoutAChange)
{
    const long long wife
        = addMember({ { "Family", "Levi" }, { "FirstName", "Dina" }, { "Gender", 0 }, { "Marrid", 1 } });
    const struct
    {
        const char* name;
        bool head;
        QVariant spouse; // invalid: the member himself
        bool told;
    } cases[] = {
        { "a head as his own spouse", true, QVariant(), true },
        { "a head whose spouse names no member", true, qlonglong(88888888), true },
        { "a head whose spouse is beyond a whole number", true, qlonglong(5000000000), true },
        { "a member heading no family whose spouse names no member", false, qlonglong(88888888), true },
        { "a head whose spouse the list shows", true, wife, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        const long long id = addMember({ { "Family", "Levi" }, { "FirstName", "Avi" }, { "Gender", -1 },
            { "Marrid", 1 }, { "FemilyHead", c.head ? -1 : 0 } });
        const QVariant spouse = c.spouse.isValid() ? c.spouse : QVariant(id);
        m_db->Execute(QStringLiteral("UPDATE Members SET SpouseID=? WHERE MemberID=?"), { spouse, id });
        QString shown;
        EXPECT_EQ(
            runCardAndOk(id, [&](frmEnrollment& card) { shown = child<QComboBox>(card, "cboSpose")->currentText(); }),
            int(QDialog::Accepted));
        if (c.told) {
            ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
            EXPECT_EQ(m_prompts[0].toStdString(), mdlDB::keptFieldsNotice({ { T(1662), spouse } }).toStdString());
            EXPECT_EQ(shown, T(1978));
        } else {
            EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join(" | ").toStdString();
            EXPECT_EQ(shown, "Levi Dina");
        }
        EXPECT_EQ(member(id, "SpouseID").toLongLong(), spouse.toLongLong());
        m_db->Execute(QStringLiteral("UPDATE Members SET SpouseID=Null WHERE MemberID=?"), { id });
    }
}

// A stored Hebrew birthday or wedding day that is not its civil date's (5 Iyar 5724 beside 14.3.1964,
// which is 1 Nisan) is the day the lists show and keep: the card, run as its callers run it, names it
// in its notice, and an OK without a change leaves the whole row as stored, where it wrote 1 Nisan over
// it without a word; Null Hebrew columns beside a date stay Null, where the date's Hebrew day was
// written into them. A birth date the user changes is stored with its own Hebrew day.
TEST_F(CardTest, AnOkWithoutAChangeKeepsTheStoredHebrewDaysOfItsDates)
{
    const QString iyar = members::dayText(5) + ' ' + members::monthText(2) + " 5724";
    const struct
    {
        const char* name;
        QVariantMap stored;
        QList<mdlDB::KeptField> told;
    } cases[] = {
        { "a Hebrew birthday that is not the date's",
            { { "BirthdayDate", 23450.0 }, { "HebBirthdayDay", 5 }, { "HebBirthdaymonth", 2 },
                { "HebBirthdayYear", 5724 } },
            { { T(1549), iyar } } },
        { "Null Hebrew columns beside a birth date", { { "BirthdayDate", 23450.0 } }, {} },
        { "the date's own Hebrew day",
            { { "BirthdayDate", 23450.0 }, { "HebBirthdayDay", 1 }, { "HebBirthdaymonth", 1 },
                { "HebBirthdayYear", 5724 } },
            {} },
        { "a Hebrew wedding day that is not the date's",
            { { "Marrid", 1 }, { "FemilyHead", -1 }, { "MarriageDate", 23450.0 }, { "HebMarriageDay", 5 },
                { "HebMarriageMonth", 2 }, { "HebMarriageYear", 5724 } },
            { { T(1550), iyar } } },
        { "Null Hebrew columns beside a wedding day",
            { { "Marrid", 1 }, { "FemilyHead", -1 }, { "MarriageDate", 23450.0 } }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.clear();
        QVariantMap row { { "Family", "Adler" }, { "FirstName", "Raphael" }, { "Gender", -1 } };
        row.insert(c.stored);
        const long long id = addMember(row);
        const QString before = testsupport::storedRow(*m_db, "Members", "MemberID", id);
        EXPECT_EQ(runCardAndOk(id,
                      [&](frmEnrollment& card) {
                          if (!c.told.isEmpty() && c.told[0].caption == T(1549))
                              screenshot(card, "member-card-stored-hebrew-birthday");
                      }),
            int(QDialog::Accepted));
        EXPECT_EQ(m_prompts.join(" | ").toStdString(),
            c.told.isEmpty() ? std::string() : mdlDB::keptFieldsNotice(c.told).toStdString());
        EXPECT_EQ(testsupport::storedRow(*m_db, "Members", "MemberID", id).toStdString(), before.toStdString());
    }
    // A birth date typed by the user is stored with its own Hebrew day.
    m_prompts.clear();
    const long long id = addMember({ { "Family", "Adler" }, { "FirstName", "Dov" }, { "BirthdayDate", 23450.0 },
        { "HebBirthdayDay", 5 }, { "HebBirthdaymonth", 2 }, { "HebBirthdayYear", 5724 } });
    EXPECT_EQ(runCardAndOk(id,
                  [&](frmEnrollment& card) {
                      child<NullableDateEdit>(card, "dtBirthdayDate")->setValue(QDateTime(QDate(1964, 3, 15), QTime()));
                  }),
        int(QDialog::Accepted));
    EXPECT_EQ(member(id, "HebBirthdayDay").toInt(), 2);
    EXPECT_EQ(member(id, "HebBirthdaymonth").toInt(), 1);
}

// The Hebrew date dialog of the card's birth date, opened by its button as the user opens it, offers
// only the Hebrew days whose civil day the birth date box takes: at the first Hebrew year the year
// arrow stops at, the first of Tishrei (a day before the box's first) is offered disabled, and chosen
// all the same it is told and not taken. The card shows and stores the day the dialog showed, with
// its Hebrew day, where it showed and stored the box's first day with another Hebrew day than the
// one chosen.
TEST_F(CardTest, TheBirthDatesHebrewDialogOffersOnlyTheDaysTheBoxTakes)
{
    const long long id = addMember({ { "Family", "Katz" }, { "FirstName", "Ron" },
        { "BirthdayDate", QDateTime(QDate(2000, 1, 1), QTime(0, 0)) } });
    QDate picked, shown;
    int pickedDay = 0, pickedYear = 0;
    bool firstOffered = true;
    QStringList told;
    EXPECT_EQ(runCardAndOk(id,
                  [&](frmEnrollment& card) {
                      QTimer::singleShot(0, &card, [&] {
                          auto* dialog = qobject_cast<frmJewishCalendar*>(QApplication::activeModalWidget());
                          ASSERT_NE(dialog, nullptr);
                          HebDatePicker* picker = dialog->picker();
                          for (int i = 0; i < 400; ++i)
                              picker->yearUpDown()->downButton()->click();
                          pickedYear = picker->HebYearID();
                          const auto choose = [](QComboBox* combo, int index) {
                              combo->setCurrentIndex(index);
                              emit combo->activated(index);
                          };
                          choose(picker->monthCombo(), 6); // Tishrei
                          auto* days = qobject_cast<QStandardItemModel*>(picker->dayCombo()->model());
                          firstOffered = days && days->item(0)->isEnabled();
                          told = m_prompts;
                          choose(picker->dayCombo(), 0);
                          picked = picker->CivDate().date();
                          pickedDay = picker->HebDayID();
                          dialog->okButton()->click();
                      });
                      QTest::mouseClick(child<QPushButton>(card, "btnJC"), Qt::LeftButton);
                      shown = child<NullableDateEdit>(card, "dtBirthdayDate")->value().date();
                  }),
        int(QDialog::Accepted));
    EXPECT_EQ(pickedYear, 5513);
    EXPECT_FALSE(firstOffered);
    EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
    ASSERT_EQ(m_prompts.size(), 1) << m_prompts.join(" | ").toStdString();
    EXPECT_TRUE(m_prompts[0].contains(db::shortDateText(QDate(1752, 9, 14)))) << m_prompts[0].toStdString();
    EXPECT_GE(picked, QDate(1752, 9, 14));
    EXPECT_NE(pickedDay, 1);
    EXPECT_EQ(shown, picked);
    EXPECT_EQ(members::dateFromVariant(member(id, "BirthdayDate")).date(), picked);
    EXPECT_EQ(member(id, "HebBirthdayDay").toInt(), pickedDay);
}
