// The application editor on a real database: an application entered by
// keyboard alone, the rules and questions before saving as a table of
// cases, and how a stored application is shown.

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/MAApplRecordUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "support/DomainFixtureUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/period/DateEditUnit.h"
#include "ui/framework/period/FrameSelectDatePeriodUnit.h"
#include "ui/screens/applications/FormMAApplEditUnit.h"
#include "ui/screens/applications/FrameFomsPolicyUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"
#include "ui/screens/selectors/FrameSelectSectorUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Characters 3 to 10 encode a woman born 05.03.1975.
const QString kEnp = QStringLiteral("1256420894123456");
// GUID of the application row that a test puts into ma_appl before the form opens. The "number",
// "policy" and "person" rows of saving use it, as does the processed row of processedIsReadOnly,
// so these rows are told apart from the row the form saves.
const QString kStored = QStringLiteral("{00000000-0000-0000-0000-000000000001}");

// The focused control; right after a dialog closed, the window that gets
// the focus back.
QWidget *KeyTarget()
{
    // When a control has focus, the key goes to it and nothing else is done.
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    // Nothing is focused, as right after a nested dialog closed: the modal window still running is
    // made active so its focus comes back.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal) {
        modal->activateWindow();
        // If the window does not become active in time, the key goes to the window itself rather
        // than to nothing.
        if (!QTest::qWaitForWindowActive(modal))
            return modal;
    }
    // Focus may have returned with the activation; otherwise it falls back to the modal window,
    // which is null when no modal window runs.
    return QApplication::focusWidget() ? QApplication::focusWidget() : modal;
}

// Sends one key click to whatever KeyTarget picks. The key is an int so callers can pass Qt::Key
// values and plain codes alike.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(KeyTarget(), Qt::Key(key), modifiers);
}

// Types the text, character by character through TKeyboard, into the control KeyTarget picks, so
// the form sees the same events as a user's typing.
void TypeHere(const QString &text)
{
    TKeyboard::Type(KeyTarget(), text);
}

// Names the focus as "frame.control": the nearest widget, from the focused one up through its
// parents, whose object name starts with "Fr", then the focused widget's own name. For the policy
// kind combo this gives "FrPolicy.CBKind". With no focus it gives ".".
QString FocusName()
{
    QWidget *w = QApplication::focusWidget();
    QString name;
    // The loop stops at the first "Fr" name found, so an inner frame wins over any outer one.
    for (; w && name.isEmpty(); w = w->parentWidget())
        if (w->objectName().startsWith(QLatin1String("Fr")))
            name = w->objectName();
    QWidget *focus = QApplication::focusWidget();
    return name + QLatin1Char('.') + (focus ? focus->objectName() : QString());
}

} // namespace

// Each test gets a fresh database from init and drops it in cleanup, so the rows one test stores
// never reach the next.
class TestFormMAApplEdit : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;
    // Owns the settings that the forms get as a raw pointer. It must outlive every form of a test;
    // keyboardAlone reads the remembered sector back from it.
    std::unique_ptr<TClassMainSettings> m_settings;

    // The row of the one application, or of the application guid.
    QString Row(const QString &guid = QString())
    {
        // Each column is joined with '|' and each nullable one is coalesced, since one null would
        // make the whole concatenation null. The positions are fam 0, im 1, ot 2, w 3, dr 4,
        // vpolis 5, spolis 6, npolis 7, rtype 8, sectype_id 9, idsect 10, n_at 11, d_at 12, status
        // 13, cmt 14; saving slices the string by these. Without a GUID the query has no filter,
        // so callers use it only when exactly one row exists.
        return m_fx.Value(
            QStringLiteral("select fam||'|'||im||'|'||coalesce(ot,'')||'|'||w||'|'||dr||'|'||vpolis||'|'||"
                           "coalesce(spolis,'')||'|'||npolis||'|'||rtype||'|'||coalesce(sectype_id,0)||"
                           "'|'||coalesce(idsect,0)||'|'||coalesce(n_at,'')||'|'||d_at||'|'||status||'|'||"
                           "coalesce(cmt,'') from ma_appl") +
            (guid.isEmpty() ? QString() : QStringLiteral(" where guid='%1'").arg(guid)));
    }

private Q_SLOTS:
    void init()
    {
        // A failed creation stops the test here with the fixture's error text.
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        // Two sectors of institution 5: number 7 (type 1, age category 0) and number 3 (type 2,
        // age category 1). Their GUIDs end in the digits 7 and 3, which the "sector:%1" step in
        // saving relies on. The "children's sector" case relies on number 3's category clashing
        // with a 1975 birth.
        QVERIFY2(m_fx.Run({QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                          "('{AAAAAAAA-0000-0000-0000-000000000007}',5,7,'СЕДЬМОЙ',1,0)"),
                           QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                          "('{AAAAAAAA-0000-0000-0000-000000000003}',5,3,'ДЕТСКИЙ',2,1)")}),
                 qPrintable(m_fx.Error));
        // New settings for each test, so the sector remembered by one run starts out unset in the
        // next.
        m_settings = std::make_unique<TClassMainSettings>();
    }
    void cleanup()
    {
        // The settings go first, while the fixture that started them still exists. Then the fixed
        // clock is released, so a date fixed by one test cannot leak into later tests.
        m_settings.reset();
        TClock::ClearFixed();
        m_fx.Stop();
    }

    // Everything by keys: the sector chosen from the sector field, the
    // policy kind picked by its first letter, the names typed (an
    // apostrophe in the surname), the sex, the birth date in the date
    // dialog, a note, and F9.
    void keyboardAlone()
    {
        TFormMAApplEdit form;
        form.SetData(&m_fx.Database());
        form.LpuCode = TDomainFixture::kLpu;
        form.Settings = m_settings.get();
        QStringList walk;
        // The driver's single action runs once the form's own modal loop starts, with up to 15
        // seconds to finish; TimedOut records an overrun.
        TModalDriver driver(15000);
        driver.Then([&](QWidget *modal) {
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            // The first entry shows which control the form focuses on opening.
            walk << FocusName();
            // Four Up presses walk back from the policy kind to the sector field, as the second
            // expected walk entry shows.
            for (int i = 0; i < 4; ++i)
                Press(Qt::Key_Up);
            walk << FocusName();
            // The sector registry, a modal chooser of its own: its first
            // sector, with F9.
            TModalDriver registryDriver;
            // This nested driver must be armed before Return opens the registry, because the
            // registry's modal loop blocks until F9 closes it.
            registryDriver.Then([&](QWidget *registry) {
                registry->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(registry));
                walk << QString::fromLatin1(registry->metaObject()->className());
                Press(Qt::Key_F9);
            });
            // Return on the sector field opens the sector registry. The expected row later shows
            // sector 7 of type 1 was taken.
            Press(Qt::Key_Return);
            QVERIFY(!registryDriver.TimedOut);
            // Four Down presses return to the policy kind combo, recorded as the fourth walk
            // entry.
            for (int i = 0; i < 4; ++i)
                Press(Qt::Key_Down);
            walk << FocusName();
            TypeHere(QStringLiteral("Е")); // ЕНП
            Press(Qt::Key_Down);
            Press(Qt::Key_Down);
            TypeHere(kEnp);
            Press(Qt::Key_Down);
            // Typed in lower case; the expected row holds it in upper case with the apostrophe
            // kept, so the form converts the case.
            TypeHere(QStringLiteral("д'артаньян"));
            Press(Qt::Key_Down);
            TypeHere(QStringLiteral("анна"));
            Press(Qt::Key_Down);
            TypeHere(QStringLiteral("сергеевна"));
            Press(Qt::Key_Down);
            // Picks the sex by its letter; the stored w is 0.
            TypeHere(QStringLiteral("Ж"));
            Press(Qt::Key_Down);
            walk << FocusName();
            // The date dialog runs its own modal loop inside this action:
            // a driver of its own plays it.
            TModalDriver dateDriver;
            dateDriver.Then([&](QWidget *dialog) {
                dialog->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                // DEDay is looked up by object name; if it is renamed, the QVERIFY fails here
                // instead of the typing going astray.
                auto *day = dialog->findChild<TDateEdit *>(QStringLiteral("DEDay"));
                QVERIFY(day);
                day->setFocus();
                day->selectAll();
                // The digits fill day, month and year in turn: 05, 03, 1975 become 1975-03-05 in
                // the stored row.
                TKeyboard::Type(day, QStringLiteral("05031975"));
                // F9 confirms the date dialog and ends its modal loop, so the action at 169 can
                // return.
                Press(Qt::Key_F9);
            });
            TypeHere(QStringLiteral("0")); // any character opens the date dialog
            QVERIFY(!dateDriver.TimedOut);
            Press(Qt::Key_Down);
            // The note goes to cmt, the last column of the expected row.
            TypeHere(QStringLiteral("по справке"));
            // F9 saves; exec at 175 returns mrOk only if saving succeeded.
            Press(Qt::Key_F9);
        });
        QCOMPARE(form.exec(), int(mrOk));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(walk, QStringList({"FrPolicy.CBKind", "FrSector.EditFrame", "TFormSectorReestr", "FrPolicy.CBKind",
                                    "FrBirth.EditFrame"}));
        // No message of kind "message" may appear; the failure text lists what was shown.
        QVERIFY2(m_fx.Ui().ShownTexts(QStringLiteral("message")).isEmpty(), qPrintable(m_fx.ShownText()));
        // d_at takes the current date of TClock, so the expected row is built from the same clock.
        const QString today = TClock::CurrentDate().toString(Qt::ISODate);
        // Traced: w 0 for Ж, vpolis 3 for the ЕНП kind with an empty series, rtype 1, sector type
        // 1 number 7, application number 1 as the first of the institution, today's date, status
        // 0, and the note.
        QCOMPARE(
            Row(),
            QStringLiteral("Д'АРТАНЬЯН|АННА|СЕРГЕЕВНА|0|1975-03-05|3||%1|1|1|7|1|%2|0|по справке").arg(kEnp, today));
        // The sector is proposed for the next application of the institution.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("MAApplEdit.LastSector")),
                 QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000007}"));
        // A second form over the same settings shows what is proposed before anything is entered;
        // the Escape from the driver closes it unsaved.
        TFormMAApplEdit next;
        next.SetData(&m_fx.Database());
        next.LpuCode = TDomainFixture::kLpu;
        next.Settings = m_settings.get();
        TModalDriver again;
        again.PressKey(Qt::Key_Escape);
        next.exec();
        QCOMPARE(next.FrSector->Sector().idsect, 7);
        // The number proposed next is 2, one past the 1 just stored.
        QCOMPARE(next.FrNumber->Text(), QStringLiteral("2"));
    }

    // One application typed into the controls, saved with the answers
    // given: what the user is told and what is stored. The rows already
    // stored: "number" (number 5 today), "policy" (the same ЕНП), "person"
    // (the same woman).
    // clang-format off
    void saving_data()
    {
        // Columns: "stored" names a pre-stored row to clash with; "input" holds "what:value" steps
        // separated by ';'; "answers" are queued replies to questions; "boxes" are the expected
        // "title|text" messages in order; "saved" is the expected outcome; "policy" is the
        // expected vpolis|spolis|npolis slice of the stored row.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("policy");
        // The slice for the default input: kind 3, no series, kEnp as number.
        const QString enp = QStringLiteral("3||") + kEnp;
        QTest::newRow("valid")                   << "" << ""               << QList<int>() << QStringList() << true << enp;
        // The expected slice has series ЛР although no step sets a series.
        QTest::newRow("old policy without series")<< "" << "kind:1;number:123456" << QList<int>() << QStringList() << true << "1|ЛР|123456";
        QTest::newRow("old policy, series АБ")   << "" << "kind:1;series:АБ;number:123456" << QList<int>()
                                                 << QStringList{"Ошибка|[PLC].[C3].[Некорректная серия СМП.]"} << false << "";
        QTest::newRow("temporary, series 12")    << "" << "kind:2;series:12;number:5" << QList<int>()
                                                 << QStringList{"Ошибка|[PLC].[C3].[Некорректная серия СМП.]"} << false << "";
        QTest::newRow("temporary, series 123")   << "" << "kind:2;series:123;number:5" << QList<int>() << QStringList() << true << "2|123|5";
        QTest::newRow("ЕНП of 15 digits")        << "" << "number:125642089412345" << QList<int>()
                                                 << QStringList{"Ошибка|[PLC].[C2].[Некорректный номер СМП.]"} << false << "";
        // A series typed next to an ЕНП does not reach the row: the slice keeps an empty series.
        QTest::newRow("ЕНП with a series typed") << "" << "series:ЛР"      << QList<int>() << QStringList() << true << enp;
        // One digit of kEnp changed makes the warning; mrOk lets the save go on with the changed
        // number.
        QTest::newRow("facet differs, confirmed")<< "" << "number:1256420895123456" << QList<int>{mrOk}
                                                 << QStringList{"Внимание|[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"}
                                                 << true << "3||1256420895123456";
        QTest::newRow("facet differs, cancelled")<< "" << "number:1256420895123456" << QList<int>{mrCancel}
                                                 << QStringList{"Внимание|[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"}
                                                 << false << "";
        // 36 days back draws the warning and 35 do not, so the limit lies between the two.
        QTest::newRow("dated 36 days ago")       << "" << "date:-36"       << QList<int>{mrOk}
                                                 << QStringList{"Внимание|[AT].[W1].[Дата заявления устарела.]\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"} << true << enp;
        QTest::newRow("dated 35 days ago")       << "" << "date:-35"       << QList<int>() << QStringList() << true << enp;
        QTest::newRow("no sector")               << "" << "sector:none"    << QList<int>()
                                                 << QStringList{"Ошибка|[SC].[C1].[Не указан участок ЛПУ.]"} << false << "";
        QTest::newRow("children's sector")       << "" << "sector:3"       << QList<int>()
                                                 << QStringList{"Ошибка|[SC].[C2].[Дата рождения и возрастная категория участка несовместимы.]"} << false << "";
        QTest::newRow("detachment, no sector")   << "" << "detach;sector:none" << QList<int>{mrOk}
                                                 << QStringList{"Выбор|Заявка об откреплении составляется только\r\nв случае ранее произошедшего ошибочного\r\nприкрепления человека к ЛПУ.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"}
                                                 << true << enp;
        QTest::newRow("detachment, cancelled")   << "" << "detach"         << QList<int>{mrCancel}
                                                 << QStringList{"Выбор|Заявка об откреплении составляется только\r\nв случае ранее произошедшего ошибочного\r\nприкрепления человека к ЛПУ.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"}
                                                 << false << "";
        QTest::newRow("digit in a name")         << "" << "im:АННА2"       << QList<int>()
                                                 << QStringList{"Ошибка|[FIO].[C1].[Фамилия, Имя или Отчество имеют некорректные символы.]"} << false << "";
        QTest::newRow("no birth date")           << "" << "born:none"      << QList<int>()
                                                 << QStringList{"Ошибка|[DR].[C1].[Некорректная дата рождения.]"} << false << "";
        // The "number" row holds number 5 with today's date; only this pair clashes, since its
        // policy and surname differ.
        QTest::newRow("same number and date")    << "number" << "appl:5"   << QList<int>()
                                                 << QStringList{"Ошибка|Заявление с указанным номером\r\n и датой уже существует!"} << false << "";
        QTest::newRow("same policy, entered")    << "policy" << ""         << QList<int>{mrOk}
                                                 << QStringList{"Выбор|Заявление с указанным полисом уже существует!\r\nВсе равно внести данные?"} << true << enp;
        QTest::newRow("same policy, stopped")    << "policy" << ""         << QList<int>{mrCancel}
                                                 << QStringList{"Выбор|Заявление с указанным полисом уже существует!\r\nВсе равно внести данные?"} << false << "";
        // The "person" row matches surname, names, sex and birth date but has another policy.
        QTest::newRow("same person, entered")    << "person" << ""         << QList<int>{mrOk}
                                                 << QStringList{"Выбор|Заявление с указанным ФИО, полом, ДР уже существует!\r\nВсе равно внести данные?"} << true << enp;
    }
    // clang-format on
    void saving()
    {
        QFETCH(QString, stored);
        QFETCH(QString, input);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(bool, saved);
        QFETCH(QString, policy);
        // The same date serves the "number" row and the "date" offsets, so both agree with what
        // the form takes as today.
        const QDate today = TClock::CurrentDate();
        // guid, kind, series, number, surname, application number, date.
        auto insert = [](const QStringList &v) {
            return QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,n_at,"
                                  "d_at,status) values ('%1',5,1,%2,'%3','%4','%5','АННА','СЕРГЕЕВНА',0,'1975-03-05',"
                                  "'%6','%7',1)")
                .arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        };
        if (stored == QLatin1String("number"))
            QVERIFY(m_fx.Run({insert({kStored, "1", "ЛР", "99", "СИДОРОВА", "5", today.toString(Qt::ISODate)})}));
        else if (stored == QLatin1String("policy"))
            QVERIFY(m_fx.Run({insert({kStored, "3", "", kEnp, "СИДОРОВА", "", "2020-01-01"})}));
        else if (stored == QLatin1String("person"))
            QVERIFY(m_fx.Run({insert({kStored, "1", "ЛР", "99", "Д''АРТАНЬЯН", "", "2020-01-01"})}));

        TFormMAApplEdit form;
        form.SetData(&m_fx.Database());
        form.LpuCode = TDomainFixture::kLpu;
        // The fixture's UI takes these replies in order, one per question; a row with none must
        // see no question.
        for (const int answer : answers)
            m_fx.Ui().Answers.enqueue(answer);
        // Stays -1 unless exec returns, so an exec that never returns cannot pass as any expected
        // result.
        int result = -1;
        TModalDriver driver(10000);
        driver.Then([&](QWidget *) {
            QVERIFY(form.FrSector->Sector().Load(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000007}")));
            // Index 3 is the ЕНП kind; in every row of the table the index set equals the stored
            // vpolis (3, 1 or 2).
            form.FrPolicy->CBKind->setCurrentIndex(3);
            form.FrPolicy->EditNumber->setText(kEnp);
            form.FrFam->SetText(QStringLiteral("Д'АРТАНЬЯН"));
            form.FrIm->SetText(QStringLiteral("АННА"));
            form.FrOt->SetText(QStringLiteral("СЕРГЕЕВНА"));
            form.FrSex->SetItemIndex(0);
            form.FrBirth->SetPeriod(QDate(), QDate(1975, 3, 5));
            // Each step is split at its first ':', so a value may itself hold one; steps without a
            // value, such as "detach", get an empty value.
            for (const QString &step : input.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString what = step.section(QLatin1Char(':'), 0, 0);
                const QString value = step.section(QLatin1Char(':'), 1);
                if (what == QLatin1String("kind"))
                    form.FrPolicy->CBKind->setCurrentIndex(value.toInt());
                else if (what == QLatin1String("series"))
                    form.FrPolicy->EditSeries->setText(value);
                else if (what == QLatin1String("number"))
                    form.FrPolicy->EditNumber->setText(value);
                else if (what == QLatin1String("date"))
                    form.FrDate->SetPeriod(QDate(), today.addDays(value.toInt()));
                else if (what == QLatin1String("sector") && value == QLatin1String("none"))
                    form.FrSector->Clear();
                else if (what == QLatin1String("sector"))
                    QVERIFY(form.FrSector->Sector().Load(
                        QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000%1}").arg(value)));
                else if (what == QLatin1String("detach"))
                    form.FrType->SetItemIndex(1);
                else if (what == QLatin1String("im"))
                    form.FrIm->SetText(value);
                else if (what == QLatin1String("born"))
                    form.FrBirth->Clear();
                else if (what == QLatin1String("appl"))
                    form.FrNumber->SetText(value);
            }
            // OK runs the checks and questions. If the form is still up afterwards, whether
            // refused or cancelled, Close ends exec so the test does not wait for the timeout.
            form.ActionOK->trigger();
            if (form.isVisible())
                form.ActionClose->trigger();
        });
        result = form.exec();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(result, saved ? int(mrOk) : int(mrCancel));
        QStringList shown;
        // Every message shown during the run, as "title|text", compared in order with the expected
        // list.
        for (const TShownItem &item : std::as_const(m_fx.Ui().Shown))
            shown << item.title + QLatin1Char('|') + item.text;
        QCOMPARE(shown, boxes);
        const QString count = m_fx.Value(QStringLiteral("select count(*) from ma_appl"));
        // The pre-stored row, if any, plus one for a save: a refused save must add nothing.
        QCOMPARE(count, QString::number((stored.isEmpty() ? 0 : 1) + (saved ? 1 : 0)));
        if (saved) {
            const QString guid = form.Guid;
            const QString row = Row(guid);
            QCOMPARE(row.section(QLatin1Char('|'), 5, 7), policy);
            const bool detach = input.contains(QLatin1String("detach"));
            // A detachment stores rtype 2 with sector type and number 0; otherwise rtype 1 with
            // sector 7 of type 1.
            QCOMPARE(row.section(QLatin1Char('|'), 8, 10), detach ? QStringLiteral("2|0|0") : QStringLiteral("1|1|7"));
            // A new application is stored with status 0.
            QCOMPARE(row.section(QLatin1Char('|'), 13, 13), QStringLiteral("0"));
        }
    }

    // A processed application is shown read-only; its sector, gone from
    // the registry, is reported by name.
    void processedIsReadOnly()
    {
        // Sector type 2 number 9 has no row in ma_sector, whose only sectors are 7 and 3 from
        // init, so the form cannot load it.
        QVERIFY(m_fx.Run({QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,"
                                         "n_at,d_at,status,sectype_id,idsect) values ('%1',5,1,1,'ЛР','77','ИВАНОВ',"
                                         "'ИВАН','ИВАНОВИЧ',1,'1980-02-03','12','2024-05-06',1,2,9)")
                              .arg(kStored)}));
        TFormMAApplEdit form;
        form.SetData(&m_fx.Database());
        form.LpuCode = TDomainFixture::kLpu;
        form.Guid = kStored;
        // Guid and Editable are set before exec, so the form loads the row and locks the controls
        // when it opens.
        form.Editable = false;
        TModalDriver driver;
        bool okEnabled = true;
        bool labelShown = false;
        driver.Then([&](QWidget *) {
            // Counts as enabled if either the OK button or its action is, so both must be off.
            okEnabled = form.BBOK->isEnabled() || form.ActionOK->isEnabled();
            labelShown = form.LabelReadOnly->isVisible();
            // OK is triggered regardless, and the status check at 376 shows it changed nothing.
            form.ActionOK->trigger();
            form.ActionClose->trigger();
        });
        QCOMPARE(form.exec(), int(mrCancel));
        QVERIFY(!okEnabled);
        QVERIFY(labelShown);
        QVERIFY(form.FrFam->GetReadOnly() && form.FrPolicy->GetReadOnly());
        QCOMPARE(form.FrFam->Text(), QStringLiteral("ИВАНОВ"));
        QCOMPARE(form.FrPolicy->EditSeries->text(), QStringLiteral("ЛР"));
        QCOMPARE(form.FrDate->Period.Begin, QDate(2024, 5, 6));
        QCOMPARE(form.windowTitle(), QStringLiteral("Редактирование заявки на человека"));
        // The missing sector leaves the selector empty, and the one message at 374 reports it by
        // name instead.
        QVERIFY(form.FrSector->Sector().IsEmpty());
        const QStringList texts = m_fx.Ui().ShownTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(QStringLiteral("ПЕДИАТРИЧЕСКИЙ № 9")), qPrintable(texts.first()));
        QCOMPARE(m_fx.Value(QStringLiteral("select status from ma_appl")), QStringLiteral("1"));
    }

    // No LpuCode is set: exec ends at once with mrCancel and exactly one message.
    void withoutInstitutionCloses()
    {
        TFormMAApplEdit form;
        form.SetData(&m_fx.Database());
        QCOMPARE(form.exec(), int(mrCancel));
        QCOMPARE(m_fx.Ui().ShownTexts(), QStringList{"Не указано ЛПУ!"});
    }
};

QTEST_MAIN(TestFormMAApplEdit)
#include "tst_FormMAApplEdit.moc"
