/*
 * Checks the message, choice and file dialogs of TClassCFDialog without opening any window. A
 * TScriptedUi living in scope receives each request, records it in Shown, and answers from its
 * queues: Answers for button results, ChoiceIndexes for list picks and Files for chosen paths.
 * Each test fills the queues, calls the dialog method, and then checks both the returned value and
 * the recorded requests, including kind, type, buttons, title and text. The file tests create real
 * files, a non-empty folder and a pipe inside a QTemporaryDir, because AskSaveFile and AskOpenFile
 * inspect what exists under the chosen name before they answer.
 */
#include "foundation/CFUnit.h"
#include "support/ScriptedUiUnit.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// The default content "old" lets the replace tests check afterwards that the existing file was not
// overwritten. A failing QVERIFY here leaves only this helper, not the calling test.
void WriteFile(const QString &path, const QByteArray &bytes = "old")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestClassCFDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boxesGoThroughTheSeam()
    {
        TScriptedUi ui;
        // An error box given a title is recorded as mtError with the OK button alone.
        TClassCFDialog::ShowErrorBox(QStringLiteral("сбой"), QStringLiteral("Ошибка"));
        TClassCFDialog::ShowWarningBox(QStringLiteral("w"));
        TClassCFDialog::ShowInfoBox(QStringLiteral("i"));
        ui.Answers.enqueue(mrOk);
        // ConfirmBox returns the queued answer as an int.
        QCOMPARE(TCF::Dialog().ConfirmBox(QStringLiteral("точно?"), QStringLiteral("Вопрос")), int(mrOk));
        // The answer queue is empty by now, and the second confirmation comes back as mrCancel.
        QCOMPARE(TCF::Dialog().ConfirmBox(QStringLiteral("точно?")), int(mrCancel));
        // Five requests are recorded: three boxes and two confirmations, in the order they were
        // made.
        QCOMPARE(ui.Shown.size(), 5);
        QCOMPARE(ui.Shown[0].dlgType, mtError);
        QCOMPARE(ui.Shown[0].buttons, TMsgDlgButtons(mbOK));
        QCOMPARE(ui.Shown[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(ui.Shown[1].dlgType, mtWarning);
        QCOMPARE(ui.Shown[2].dlgType, mtInformation);
        QCOMPARE(ui.Shown[3].dlgType, mtConfirmation);
        QCOMPARE(ui.Shown[3].buttons, TMsgDlgButtons(mbOK | mbCancel));
    }

    void chooseFromList()
    {
        TScriptedUi ui;
        ui.Answers.enqueue(mrOk);
        ui.ChoiceIndexes.enqueue(2);
        // The index starts at -5 so the check below proves ChooseFromList wrote the picked index
        // into it.
        int index = -5;
        const QStringList choices{QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")};
        QCOMPARE(TClassCFDialog::ChooseFromList(QStringLiteral("Выберите"), QStringLiteral("Т"), choices, index),
                 int(mrOk));
        QCOMPARE(index, 2);
        // The choice request is recorded under the kind "choose", together with the full list that
        // was offered.
        QCOMPARE(ui.Shown.last().kind, QStringLiteral("choose"));
        QCOMPARE(ui.Shown.last().choices, choices);
    }

    // clang-format off
    void confirmReplaceFile_data()
    {
        QTest::addColumn<uint>("buttons");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("agreed");
        // ConfirmReplaceFile agrees only when the answer is the affirmative button of the box
        // actually shown: mrOk for OK/Cancel, mrYes for Yes/No. Closing the box, which gives
        // mrNone, counts as a refusal.
        QTest::newRow("OK of OK/Cancel")      << uint(mbOK | mbCancel) << int(mrOk)     << true;
        QTest::newRow("Cancel of OK/Cancel")  << uint(mbOK | mbCancel) << int(mrCancel) << false;
        QTest::newRow("closed OK/Cancel box") << uint(mbOK | mbCancel) << int(mrNone)   << false;
        QTest::newRow("Yes of Yes/No")        << uint(mbYes | mbNo)    << int(mrYes)    << true;
        QTest::newRow("No of Yes/No")         << uint(mbYes | mbNo)    << int(mrNo)     << false;
        // OK is not the yes of a Yes/No box, nor Yes the yes of an OK/Cancel one.
        QTest::newRow("OK to Yes/No")         << uint(mbYes | mbNo)    << int(mrOk)     << false;
        QTest::newRow("Yes to OK/Cancel")     << uint(mbOK | mbCancel) << int(mrYes)    << false;
    }
    // clang-format on
    void confirmReplaceFile()
    {
        QFETCH(uint, buttons);
        QFETCH(int, answer);
        QFETCH(bool, agreed);
        TScriptedUi ui;
        ui.Answers.enqueue(answer);
        // Exactly one confirmation box is shown, with fixed Russian text and title, carrying the
        // buttons that were passed in.
        QCOMPARE(TClassCFDialog::ConfirmReplaceFile(buttons), agreed);
        QCOMPARE(ui.Shown.size(), 1);
        QCOMPARE(ui.Shown[0].kind, QStringLiteral("message"));
        QCOMPARE(ui.Shown[0].text, QStringLiteral("Файл уже существует, заменить?"));
        QCOMPARE(ui.Shown[0].title, QStringLiteral("Замена файла"));
        QCOMPARE(ui.Shown[0].buttons, TMsgDlgButtons(buttons));
        QCOMPARE(ui.Shown[0].dlgType, mtConfirmation);
    }

    void askSaveFileRequest()
    {
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Выгрузка из таблицы.xlsx"));
        ui.Files.enqueue(target);
        // The proposed path has a different folder and the .xls extension. Only its name is kept,
        // with the extension changed to .xlsx, and the dialog opens in the folder given as the
        // second argument.
        QCOMPARE(TClassCFDialog::AskSaveFile(QStringLiteral("/elsewhere/Выгрузка из таблицы.xls"), dir.path()), target);
        // Only the name part is proposed, as the .xlsx the writer makes.
        QCOMPARE(ui.Shown.size(), 1);
        QCOMPARE(ui.Shown[0].kind, QStringLiteral("file"));
        // The recorded text joins the initial folder, the proposed name, the filter title and the
        // filter pattern with |. The default filter is Excel *.xlsx.
        QCOMPARE(ui.Shown[0].text, dir.path() + QStringLiteral("|Выгрузка из таблицы.xlsx|Excel|*.xlsx"));

        ui.Files.enqueue(dir.filePath(QStringLiteral("a.xml")));
        TClassCFDialog::AskSaveFile(QStringLiteral("a.xml"), dir.path(), QStringLiteral("XML|*.xml"));
        // A filter passed in replaces the default one, and a name that already has that extension
        // is left as it is.
        QCOMPARE(ui.Shown[1].text, dir.path() + QStringLiteral("|a.xml|XML|*.xml"));
    }

    void askSaveFileCancelled()
    {
        TScriptedUi ui;
        // An empty Files queue counts as a cancelled dialog: the result is an empty string, and no
        // further box follows.
        QCOMPARE(TClassCFDialog::AskSaveFile(QStringLiteral("r.xlsx"), QDir::tempPath()), QString());
        QCOMPARE(ui.Shown.size(), 1);
    }

    // clang-format off
    void askSaveFileReplace_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("user agrees") << int(mrOk) << true;
        QTest::newRow("user refuses") << int(mrCancel) << false;
    }
    // clang-format on
    void askSaveFileReplace()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("отчёт.xlsx"));
        // The chosen name already exists, so a replace confirmation becomes the second request.
        WriteFile(target);
        ui.Files.enqueue(target);
        ui.Answers.enqueue(answer);

        const QString result = TClassCFDialog::AskSaveFile(QStringLiteral("отчёт.xlsx"), dir.path());

        QCOMPARE(ui.Shown.size(), 2);
        QCOMPARE(ui.Shown[1].text, QStringLiteral("Файл уже существует, заменить?"));
        QCOMPARE(ui.Shown[1].title, QStringLiteral("Замена файла"));
        // The replace question is always asked with OK/Cancel buttons.
        QCOMPARE(ui.Shown[1].buttons, TMsgDlgButtons(mbOK | mbCancel));
        // Agreeing returns the chosen path, and refusing returns an empty string.
        QCOMPARE(result, replaced ? target : QString());
        // Agreed or refused, the user's file is untouched: whoever writes the
        // new one replaces it once that is whole.
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }

    void askSaveFileCannotReplace()
    {
        TScriptedUi ui;
        QTemporaryDir dir;
        // A folder with something inside cannot be deleted like a file.
        const QString target = dir.filePath(QStringLiteral("busy.xlsx"));
        // The chosen name is taken by a folder with a file inside, which cannot be removed the way
        // a file can.
        QVERIFY(QDir().mkpath(target));
        WriteFile(target + QStringLiteral("/inside"));
        ui.Files.enqueue(target);
        ui.Answers.enqueue(mrOk);

        // Even after the user agrees, the name cannot be cleared, so AskSaveFile returns empty
        // after showing a third box: an error naming the path between CR LF line breaks.
        QCOMPARE(TClassCFDialog::AskSaveFile(QStringLiteral("busy.xlsx"), dir.path()), QString());
        QCOMPARE(ui.Shown.size(), 3);
        QCOMPARE(ui.Shown[2].text, QStringLiteral("Невозможно заменить файл:\r\n") + target +
                                       QStringLiteral("\r\nВозможно он используется"));
        QCOMPARE(ui.Shown[2].title, QStringLiteral("Ошибка"));
        QCOMPARE(ui.Shown[2].dlgType, mtError);
        // The contents of the folder are left in place.
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/inside")));
    }

    // A pipe under the name is no file to replace: refused, and left as it is.
    void askSaveFileRefusesAPipe()
    {
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("pipe.xlsx"));
        // Creates a named pipe, readable and writable only by its owner, under the chosen name.
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        ui.Files.enqueue(target);
        ui.Answers.enqueue(mrOk);

        QCOMPARE(TClassCFDialog::AskSaveFile(QStringLiteral("pipe.xlsx"), dir.path()), QString());
        QCOMPARE(ui.Shown.size(), 3);
        QCOMPARE(ui.Shown[2].text, QStringLiteral("Невозможно заменить файл:\r\n") + target +
                                       QStringLiteral("\r\nВозможно он используется"));
        struct stat st = {};
        // lstat checks the name itself without following it: it is still a pipe after the refusal.
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void askOpenFile()
    {
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("LPU.DBF"));
        WriteFile(existing);
        ui.Files.enqueue(existing);
        // A chosen path that names an existing file is returned as it is. An empty proposed name
        // shows up as nothing between two bars.
        QCOMPARE(TClassCFDialog::AskOpenFile(QString(), dir.path(), QStringLiteral("DBF|*.dbf")), existing);
        QCOMPARE(ui.Shown[0].text, dir.path() + QStringLiteral("||DBF|*.dbf"));

        // A name that is not there is no answer; nor is a folder.
        ui.Files.enqueue(dir.filePath(QStringLiteral("missing.xlsx")));
        // A chosen file that does not exist gives an empty result. An empty initial folder falls
        // back to the home directory, and the filter defaults to Excel *.xlsx.
        QCOMPARE(TClassCFDialog::AskOpenFile(QString(), QString()), QString());
        QCOMPARE(ui.Shown[1].text, QDir::homePath() + QStringLiteral("||Excel|*.xlsx"));
        ui.Files.enqueue(dir.path());
        // A folder chosen as the file also gives an empty result.
        QCOMPARE(TClassCFDialog::AskOpenFile(QString(), dir.path()), QString());
        // The Files queue is now empty, so this dialog counts as cancelled and also returns empty.
        QCOMPARE(TClassCFDialog::AskOpenFile(QString(), dir.path()), QString());
    }
};

QTEST_GUILESS_MAIN(TestClassCFDialog)
#include "tst_ClassCFDialog.moc"
