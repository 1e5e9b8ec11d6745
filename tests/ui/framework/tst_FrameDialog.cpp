/*
 * Checks TFrameDialog, a selector whose Select runs a file or folder dialog chosen by DialogKind
 * and stores the result in FileName and Directory. A TScriptedUi in scope hands out queued file
 * names and message answers and records each dialog or message shown in Shown, so tests check both
 * what was asked and what came back. Saving over an existing file goes through ConfirmReplace,
 * which asks first and refuses a folder or a pipe at that path with an error. In every tested
 * case, the path on disk is left unchanged. Temporary folders hold the files, folders and pipes
 * the tests create.
 */
#include "support/ScriptedUiUnit.h"
#include "ui/framework/frames/FrameDialogUnit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Creates or overwrites the file and reports whether every byte was written; later checks read
// "old" back to confirm the file was untouched.
bool WriteFile(const QString &path, const QByteArray &bytes = "old")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFrameDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void constructedLook()
    {
        TFrameDialog frame;
        // Defaults: the open-file kind, no typing, the select button shown, the clear button
        // hidden and a read-only edit.
        QCOMPARE(frame.Caption(), QStringLiteral("Путь:"));
        QCOMPARE(frame.DialogKind, QStringLiteral("FILEOPEN"));
        QVERIFY(!frame.AllowTyping);
        QVERIFY(frame.CanSelect);
        QVERIFY(!frame.CanClear);
        QVERIFY(frame.PanelSBDel->isHidden());
        QVERIFY(!frame.PanelSB->isHidden());
        QVERIFY(frame.EditFrame->isReadOnly());
    }

    // clang-format off
    void setDialogKind_data()
    {
        // Kinds are trimmed and upper-cased; an unknown or empty kind leaves the default FILEOPEN.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower case with blanks") << "  filesave " << "FILESAVE";
        QTest::newRow("mixed case") << "DirOpen" << "DIROPEN";
        QTest::newRow("report dialog's spelling") << "FileSave" << "FILESAVE";
        QTest::newRow("unknown kind") << "folder" << "FILEOPEN";
        QTest::newRow("empty") << "" << "FILEOPEN";
    }
    // clang-format on
    void setDialogKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        TFrameDialog frame;
        frame.SetDialogKind(kind);
        QCOMPARE(frame.DialogKind, expected);
    }

    void unknownKindKeepsTheCurrentOne()
    {
        TFrameDialog frame;
        frame.SetDialogKind(QStringLiteral("diropen"));
        // FILEOPENX is not a known kind, so the DIROPEN set before stays.
        frame.SetDialogKind(QStringLiteral("FILEOPENX"));
        QCOMPARE(frame.DialogKind, QStringLiteral("DIROPEN"));
    }

    // clang-format off
    void setPath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        // Surrounding blanks are trimmed from the path; Directory is the file's folder, empty for
        // a bare name, and the path itself for DIROPEN.
        QTest::addColumn<QString>("directory");
        QTest::newRow("file") << "FILESAVE" << " /home/u/Отчеты/Список адресов участка.xlsx "
                              << "/home/u/Отчеты/Список адресов участка.xlsx" << "/home/u/Отчеты";
        QTest::newRow("bare name") << "FILEOPEN" << "LPU.DBF" << "LPU.DBF" << "";
        QTest::newRow("folder") << "DIROPEN" << "/home/u/BackUp" << "/home/u/BackUp" << "/home/u/BackUp";
    }
    // clang-format on
    void setPath()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, directory);
        TFrameDialog frame;
        frame.SetDialogKind(kind);
        frame.SetPath(path);
        QCOMPARE(frame.FileName, fileName);
        QCOMPARE(frame.Directory, directory);
        QCOMPARE(frame.Text(), fileName);
        // Clear empties FileName, Directory and the shown text together.
        frame.Clear();
        QVERIFY(frame.FileName.isEmpty());
        QVERIFY(frame.Directory.isEmpty());
        QVERIFY(frame.Text().isEmpty());
    }

    void openFile()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("STREET.DBF"));
        QVERIFY(WriteFile(chosen));
        TScriptedUi ui;
        // The queued name is what the file dialog returns on the next Select; with nothing left
        // queued, the second Select comes back cancelled.
        ui.Files.enqueue(chosen);
        TFrameDialog frame;
        frame.Filter = QStringLiteral("DBF|*.dbf");
        frame.SetPath(dir.filePath(QStringLiteral("LPU.DBF")));

        // The file dialog's recorded text is the start folder, the name and the filter joined by
        // bars.
        QVERIFY(frame.Select());
        // The dialog started in the folder with the name and the filter.
        QCOMPARE(ui.ShownTexts(QStringLiteral("file")), QStringList{dir.path() + QStringLiteral("|LPU.DBF|DBF|*.dbf")});
        QCOMPARE(frame.FileName, chosen);
        QCOMPARE(frame.Text(), chosen);
        // No question about replacing when opening.
        QCOMPARE(ui.Shown.size(), 1);

        // Cancelled: nothing changes.
        QVERIFY(!frame.Select());
        QCOMPARE(frame.FileName, chosen);
    }

    // clang-format off
    void saveOverAnExistingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("replace") << int(mrOk);
        QTest::newRow("keep") << int(mrCancel);
    }
    // clang-format on
    void saveOverAnExistingFile()
    {
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("Список адресов участка.xlsx"));
        QVERIFY(WriteFile(existing));
        TScriptedUi ui;
        ui.Files.enqueue(existing);
        // The answer is used by the replace question that follows the file dialog.
        ui.Answers.enqueue(answer);
        TFrameDialog frame;
        frame.SetDialogKind(QStringLiteral("filesave"));
        const QString previous = dir.filePath(QStringLiteral("R1.xlsx"));
        frame.SetPath(previous);

        // Only mrOk counts as consent: Select then returns true and FileName takes the existing
        // path, otherwise the previous path stays.
        const bool replaced = answer == mrOk;
        QCOMPARE(frame.Select(), replaced);
        const QVector<TShownItem> &shown = ui.Shown;
        // Entry 0 is the file dialog and entry 1 is the replace question with OK and Cancel.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].title, QStringLiteral("Замена файла"));
        QCOMPARE(shown[1].text, QStringLiteral("Файл уже существует, заменить?"));
        QCOMPARE(shown[1].buttons, TMsgDlgButtons(mbOK | mbCancel));
        // Agreed or not, the file stays as it was: the report that replaces
        // it does so only once it is whole.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        QCOMPARE(frame.FileName, replaced ? existing : previous);
    }

    void saveToANewFileAsksNothing()
    {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new.xlsx"));
        TScriptedUi ui;
        ui.Files.enqueue(fresh);
        TFrameDialog frame;
        frame.SetDialogKind(QStringLiteral("FILESAVE"));
        QVERIFY(frame.Select());
        // A path that does not exist yet raises no message.
        QCOMPARE(ui.ShownTexts(QStringLiteral("message")), QStringList());
        QCOMPARE(frame.FileName, fresh);
    }

    void replaceThatCannotDelete()
    {
        // A folder of that name cannot be deleted as a file.
        QTemporaryDir dir;
        const QString busy = dir.filePath(QStringLiteral("busy.xlsx"));
        // Making a child folder leaves busy.xlsx as a non-empty folder.
        QVERIFY(QDir().mkpath(busy + QStringLiteral("/inside")));
        TScriptedUi ui;
        ui.Answers.enqueue(mrOk);
        // Even with consent, ConfirmReplace returns false and records the failure as an exception
        // entry after the question.
        QVERIFY(!TFrameDialog::ConfirmReplace(busy));
        QCOMPARE(ui.Shown.size(), 2);
        QCOMPARE(ui.Shown[1].kind, QStringLiteral("exception"));
        QCOMPARE(ui.Shown[1].title, QStringLiteral("EFrameBaseException"));
        QCOMPARE(ui.Shown[1].text, QStringLiteral("\r\nНевозможно заменить файл:\r\n") + busy +
                                       QStringLiteral("\r\nВозможно он используется"));
        QVERIFY(QFileInfo(busy).isDir());
    }

    void replaceOfAPipeIsRefused()
    {
        // Deleting it would let the report take a pipe's place.
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe.xlsx"));
        // Creates a FIFO with owner read and write permission at the path, using POSIX mkfifo.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        TScriptedUi ui;
        ui.Answers.enqueue(mrOk);
        QVERIFY(!TFrameDialog::ConfirmReplace(pipe));
        QCOMPARE(ui.Shown.size(), 2);
        QCOMPARE(ui.Shown[1].text, QStringLiteral("\r\nНевозможно заменить файл:\r\n") + pipe +
                                       QStringLiteral("\r\nВозможно он используется"));
        struct stat st = {};
        // lstat checks the entry itself, so the test confirms a pipe still sits at the path.
        QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void replaceOfAMissingFileAsksNothing()
    {
        TScriptedUi ui;
        QTemporaryDir dir;
        // With nothing to replace, it returns true without asking anything.
        QVERIFY(TFrameDialog::ConfirmReplace(dir.filePath(QStringLiteral("none.xlsx"))));
        QVERIFY(ui.Shown.isEmpty());
    }

    // clang-format off
    void chooseFolder_data()
    {
        QTest::addColumn<bool>("startExists");
        QTest::newRow("start folder exists") << true;
        QTest::newRow("start folder gone") << false;
    }
    // clang-format on
    void chooseFolder()
    {
        QFETCH(bool, startExists);
        QTemporaryDir dir;
        const QString start = dir.filePath(QStringLiteral("BackUp"));
        // Only one data row creates the start folder, so the other starts from a path that does
        // not exist.
        if (startExists)
            QVERIFY(QDir().mkpath(start));
        TScriptedUi ui;
        // The returned folder ends with a trailing slash.
        ui.Files.enqueue(dir.path() + QStringLiteral("/Отчеты/"));
        TFrameDialog frame;
        frame.SetDialogKind(QStringLiteral("diropen"));
        frame.SetPath(start);
        QVERIFY(frame.Select());
        // A start folder that is gone is not offered to the dialog.
        QCOMPARE(ui.ShownTexts(QStringLiteral("file")).value(0).section(QLatin1Char('|'), 0, 0),
                 startExists ? start : QString());
        // Taken without its trailing delimiter.
        QCOMPARE(frame.FileName, dir.path() + QStringLiteral("/Отчеты"));
        // For a folder kind, Directory equals FileName.
        QCOMPARE(frame.Directory, frame.FileName);
    }

    void selectButtonOpensTheDialog()
    {
        TScriptedUi ui;
        TFrameDialog frame;
        frame.show();
        // A click on the select button alone opens exactly one file dialog.
        QTest::mouseClick(frame.SBSelectRef, Qt::LeftButton);
        QCOMPARE(ui.ShownTexts(QStringLiteral("file")).size(), 1);
    }
};

QTEST_MAIN(TestFrameDialog)
#include "tst_FrameDialog.moc"
