/*
 * Drives the address dialog headless against a fixture database. It checks the keyboard path
 * through the level fields and their pickers, the captions of focused fields, single-level picks,
 * typed house lists, and the checks run on confirm. Each test builds a fresh dialog on the
 * fixture's database and registers a TModalDriver callback that acts inside the modal loop.
 * Pickers are played through Play, with a TPick collecting the caption and listed rows. Message
 * boxes land in the fixture Ui's Shown list, and questions take their answers from its Answers
 * queue.
 */
#include "domain/ClassAddressUnit.h"
#include "support/AddressFixtureUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/PickerPlayUnit.h"
#include "ui/framework/forms/FormInfoViewUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/screens/FormGetAddressUnit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using PickerPlay::Play;
using PickerPlay::Press;

class TestFormGetAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QVERIFY2 reports the fixture's Error text when Create fails, so a broken setup is named
    // instead of surfacing as unrelated failures.
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    // Stop pairs with the Create in init and runs after every test function and data row, so each
    // starts from the same data.
    void cleanup() { m_fx.Stop(); }

    // The whole way by keyboard: a letter typed into the district field
    // opens its picker with the letter as search text; Enter walks on, the
    // next pickers open on Enter; house and index are typed; F9 confirms.
    void putsTogetherAnAddressByKeyboard()
    {
        TFormGetAddress dialog;
        dialog.SetData(&m_fx.Database());
        // These switches decide which fields take part, so the focus checks in the callback depend
        // on them.
        dialog.AllowRegionChange = false;
        dialog.Address().PostIndexEnabled = false;
        dialog.Address().SetFlatEnabled(false);
        // The caption and listed rows of each pick are filled while it plays and compared after
        // exec returns.
        TPick district{QStringLiteral("КВАР"), {}, {}};
        TPick settlement{QString(), {}, {}};
        TPick street{QStringLiteral("ЦЕН"), {}, {}};
        bool picked = false;
        TModalDriver driver;
        // The callback runs once, inside exec, after the dialog is up. A QCOMPARE failing here
        // only returns from the lambda, so the checks after exec still run.
        driver.Then([&](QWidget *) {
            QCOMPARE(QApplication::focusWidget(), dialog.EditLevel[TFormGetAddress::lvRegion]);
            Press(Qt::Key_Down);
            // The && chain makes a failed picker skip the later ones, and picked ends false.
            picked = Play([&] { TKeyboard::Type(QApplication::focusWidget(), QStringLiteral("к")); }, district, true);
            QCOMPARE(QApplication::focusWidget(), dialog.EditLevel[TFormGetAddress::lvCity]);
            Press(Qt::Key_Down);
            picked = picked && Play([] { Press(Qt::Key_Return); }, settlement);
            picked = picked && Play([] { Press(Qt::Key_Return); }, street);
            QCOMPARE(QApplication::focusWidget(), dialog.EditHouse);
            // house() must come out as 12, so the trailing letter may not reach the house number.
            TKeyboard::Type(dialog.EditHouse, QStringLiteral("12x"));
            Press(Qt::Key_Return);
            // ind_house() is expected as Б: the Cyrillic letter is upper-cased and the Latin q is
            // dropped.
            TKeyboard::Type(dialog.EditIndHouse, QStringLiteral("бq"));
            Press(Qt::Key_F9);
        });
        // F9 confirmed the dialog, so exec returns mrOk.
        QCOMPARE(dialog.exec(), int(mrOk));
        QVERIFY(!driver.TimedOut);
        QVERIFY(picked);
        QCOMPARE(district.caption, QStringLiteral("Просмотр справочника: Районы области"));
        QCOMPARE(district.listed, QStringList({"Кварсельский"}));
        QCOMPARE(settlement.caption, QStringLiteral("Просмотр справочника: Села\\поселки районного подчинения"));
        QCOMPARE(settlement.listed, QStringList({"Луговое"}));
        QCOMPARE(street.caption, QStringLiteral("Просмотр справочника: Улицы"));
        // The stored code is the fixture's settlement code followed by its street suffix.
        QCOMPARE(dialog.Address().Code(), TAddressFixture::Settlement1() + TAddressFixture::SettlementStreet());
        QCOMPARE(dialog.Address().house(), QStringLiteral("12"));
        QCOMPARE(dialog.Address().ind_house(), QStringLiteral("Б"));
        QCOMPARE(dialog.EditLevel[TFormGetAddress::lvSettlement]->text(), QStringLiteral("с Луговое"));
        // The street's id field shows the full code of the address.
        QCOMPARE(dialog.EditIdLevel[TFormGetAddress::lvStreet]->text(), dialog.Address().Code());
        // No message box may have been raised on the way; ShownText lists any that were.
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
    }

    // The caption of the field with the focus turns bold and navy; it
    // still fits its place then.
    // clang-format off
    void captionOfTheFocusedFieldFits_data()
    {
        // Each row names an edit by object name for findChild. The house-list and postal-index
        // rows need the house-list mode and PostIndexEnabled that the test switches on.
        QTest::addColumn<QString>("field");
        QTest::newRow("region")       << "EditReg";
        QTest::newRow("street")       << "EditStreet";
        QTest::newRow("house")        << "EditHouse";
        QTest::newRow("house list")   << "EditHouseRange";
        QTest::newRow("postal index") << "EditPostIndex";
    }
    // clang-format on
    void captionOfTheFocusedFieldFits()
    {
        QFETCH(QString, field);
        TFormGetAddress dialog;
        dialog.SetData(&m_fx.Database());
        dialog.Address().PostIndexEnabled = true;
        dialog.Address().SetFlatEnabled(false);
        dialog.Address().SetHouseListMode(true);
        QString caption;
        bool bold = false;
        int needed = 0;
        int given = 0;
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            auto *edit = modal->findChild<QLineEdit *>(field);
            QVERIFY(edit);
            edit->setFocus();
            // QTRY_VERIFY polls, because focus is applied through the event loop.
            QTRY_VERIFY(edit->hasFocus());
            QLabel *label = nullptr;
            // The caption is the leftmost label sharing the edit's parent whose text does not
            // start with '/'.
            for (QLabel *candidate : modal->findChildren<QLabel *>())
                if (candidate->parentWidget() == edit->parentWidget() && !candidate->text().startsWith('/') &&
                    (!label || candidate->x() < label->x()))
                    label = candidate;
            QVERIFY(label);
            // Polishing first applies the style, so the font and width measured are the ones
            // painted.
            label->ensurePolished();
            caption = label->text();
            bold = label->font().bold();
            // The text's advance in the label font is compared after exec with the label's
            // contents width.
            needed = label->fontMetrics().horizontalAdvance(caption);
            given = label->contentsRect().width();
            // Escape closes the dialog; exec's result does not matter here.
            Press(Qt::Key_Escape);
        });
        dialog.exec();
        QVERIFY(!driver.TimedOut);
        QVERIFY2(bold, qPrintable(caption));
        QVERIFY2(needed <= given, qPrintable(QStringLiteral("%1: %2 > %3").arg(caption).arg(needed).arg(given)));
    }

    // clang-format off
    void picksOneLevel_data()
    {
        // start seeds the address, level is the index passed to ActionSelectExecute, typed is the
        // picker's search text, code is the expected result, and box is a message fragment or
        // empty.
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("box");
        const QString lugovoe = TAddressFixture::Settlement1() + "0001";
        QTest::newRow("a new district empties the levels below")
            << lugovoe << 1 << "ЗАР" << "370020000000000" << "";
        QTest::newRow("the same district changes nothing")
            << lugovoe << 1 << "КВА" << lugovoe << "";
        QTest::newRow("a city right under the region")
            << "370000000000000" << 2 << "ИВА" << "370000010000000" << "";
        QTest::newRow("a deleted street cannot be taken")
            << "370000010000001" << 4 << "СТА" << "370000010000001" << "Улица помечена как удаленная!";
        QTest::newRow("no street without a city or settlement")
            << "370010000000000" << 4 << "" << "370010000000000" << "Не выбран город или село\\поселок.";
        QTest::newRow("the region is locked")
            << "370000000000000" << 0 << "" << "370000000000000" << "Выбор другого региона заблокирован!";
    }
    // clang-format on
    void picksOneLevel()
    {
        QFETCH(QString, start);
        QFETCH(int, level);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, box);
        TFormGetAddress dialog;
        dialog.SetData(&m_fx.Database());
        // These two flags drive the deleted-street and locked-region rows.
        dialog.AllowRegionChange = false;
        dialog.AllowDeleted = false;
        // No exec: the address is seeded and the selection action is called directly.
        dialog.Address().SetCode(start);
        TPick pick{typed, {}, {}};
        // Play returns whether a picker opened.
        const bool opened = Play([&] { dialog.ActionSelectExecute(level); }, pick);
        // A refused pick may still open the picker. "Улица помечена как удаленная!" starts with
        // Улица, so opened is expected true and the box comes after the choice. The city and
        // region messages expect false.
        QCOMPARE(opened, box.isEmpty() || box.startsWith(QStringLiteral("Улица")));
        QCOMPARE(dialog.Address().Code(), code);
        // Exactly one box when one is expected, none otherwise.
        QCOMPARE(m_fx.Ui().Shown.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(m_fx.ShownText().contains(box), qPrintable(m_fx.ShownText()));
    }

    // Lines typed into the house-list editor, Enter between them, F9.
    // clang-format off
    void readsTypedHouseLists_data()
    {
        // field is EditHouseRange's text after F9, houses the size of Address().Houses, and
        // message a fragment of the one expected box or empty.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("houses");
        QTest::addColumn<QString>("message");
        // 12 В counts 1, 15-29 counts 15, 124 counts 1 and 217-219 counts 3, giving 20. The second
        // 124 adds nothing and is not written again.
        QTest::newRow("the help's example, one repeated")
            << QStringList{"12 в", "15-29", "124", "217-219", "124"} << "12 В; 15-29; 124; 217-219; " << 20 << "";
        // 007 counts 1 and 21-25 counts 5, giving 6. Blanks and zeros are trimmed and the empty
        // line is ignored.
        QTest::newRow("blanks and leading zeros")
            << QStringList{"  007 ", "21 - 25", ""} << "7; 21-25; " << 6 << "";
        QTest::newRow("house 0 wins over the rest")
            << QStringList{"5", "0", "7"} << "0; " << 1 << "номер дома 0 (вся улица\\населенный пункт)";
        // 1-202 is rejected while 1-201 yields 201 houses.
        QTest::newRow("a range of 202 is too large, 201 is not")
            << QStringList{"1-202", "1-201"} << "1-201; " << 201 << "";
        // All five distinct lines are rejected, so the message gives 5 and 5.
        QTest::newRow("all rejected: glued letter, backwards, Latin, too high, outside cp1251")
            << QStringList{"12А", "7-3", "12 b", "2000", "5 ӂ"} << "" << 0
            << "Всего введено разных значений: 5\r\nОтбраковано введенных адресов: 5";
        // One accepted line is enough to suppress the rejection message.
        QTest::newRow("one good line among bad ones says nothing")
            << QStringList{"12А", "5"} << "5; " << 1 << "";
    }
    // clang-format on
    void readsTypedHouseLists()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, field);
        QFETCH(int, houses);
        QFETCH(QString, message);
        TFormGetAddress dialog;
        dialog.SetData(&m_fx.Database());
        dialog.Address().SetHouseListMode(true);
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            // The modal opened by the button is the house-list editor; its title is checked first.
            auto *editor = static_cast<TFormInfoView *>(modal);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Ввод массива домов"));
            editor->RichEditInfo->setFocus();
            // Return comes before each line but the first, so no empty line trails.
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(editor->RichEditInfo, Qt::Key_Return);
                TKeyboard::Type(editor->RichEditInfo, lines[i]);
            }
            QTest::keyClick(editor->RichEditInfo, Qt::Key_F9);
        });
        // click returns only after the editor, run by the driver, is closed.
        dialog.SBHouseRange->click();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(dialog.EditHouseRange->text(), field);
        QCOMPARE(dialog.Address().Houses.size(), houses);
        QCOMPARE(m_fx.Ui().Shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(m_fx.ShownText().contains(message), qPrintable(m_fx.ShownText()));
    }

    // OK checks the address first: errors keep the dialog open, warnings ask.
    // clang-format off
    void okChecksTheAddress_data()
    {
        // answer is queued for a question box, with mrNone meaning nothing is queued; result is
        // exec's return value.
        QTest::addColumn<bool>("houseList");
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("box");
        // Errors (C codes) keep the dialog open, so the later Escape yields mrCancel. A warning
        // answered No does the same, and Yes accepts with mrOk.
        QTest::newRow("an empty house list")     << true  << ""     << ""  << int(mrNone) << int(mrCancel) << "[C12].[Пустой массив домов.]";
        QTest::newRow("house 1500, answered No") << false << "1500" << ""  << int(mrNo)   << int(mrCancel) << "[W1].[Номер дома больше 999.]";
        QTest::newRow("house 1500, answered Yes")<< false << "1500" << ""  << int(mrYes)  << int(mrOk)     << "СОХРАНИТЬ?";
        QTest::newRow("a pasted lower-case index")<< false << "12"  << "а" << int(mrNone) << int(mrCancel) << "[C6].[Некорректен индекс дома.]";
        QTest::newRow("a pasted index outside cp1251")<< false << "12" << "ӂ" << int(mrNone) << int(mrCancel) << "[C6].[Некорректен индекс дома.]";
        QTest::newRow("a good house")            << false << "12"   << "А" << int(mrNone) << int(mrOk)     << "";
    }
    // clang-format on
    void okChecksTheAddress()
    {
        QFETCH(bool, houseList);
        QFETCH(QString, house);
        QFETCH(QString, index);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QString, box);
        TFormGetAddress dialog;
        dialog.SetData(&m_fx.Database());
        dialog.Address().PostIndexEnabled = false;
        dialog.Address().SetFlatEnabled(false);
        dialog.Address().SetHouseListMode(houseList);
        // A city street makes the address complete, so only the house and index decide the checks.
        dialog.Address().SetCode(TAddressFixture::City() + TAddressFixture::CityStreet(1));
        // The answer is queued before exec, so the question raised by F9 takes it.
        if (answer != mrNone)
            m_fx.Ui().Answers.enqueue(answer);
        TModalDriver driver;
        driver.Then([&](QWidget *) {
            // Pasted text passes no key filter.
            dialog.EditHouse->setText(house);
            dialog.EditIndHouse->setText(index);
            Press(Qt::Key_F9);
            // Whenever the checks kept the dialog open, Escape closes it and exec returns
            // mrCancel.
            if (dialog.isVisible())
                Press(Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), result);
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_fx.Ui().Shown.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(m_fx.ShownText().contains(box), qPrintable(m_fx.ShownText()));
    }

private:
    // The fixture is recreated in init for each test.
    TAddressFixture m_fx;
};

// QTEST_MAIN supplies the application and main; the moc include is needed for the Q_OBJECT class
// in this file.
QTEST_MAIN(TestFormGetAddress)
#include "tst_FormGetAddress.moc"
