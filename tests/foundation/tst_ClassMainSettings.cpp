/*
 * Exercises TClassMainSettings, together with its DBParam and PrivFunc members, inside a
 * TTestProgramFolder, and every test builds the object with MakeObject. The tests drive ReadParam
 * and WriteParam and then check the settings file byte for byte, or through an outside decoder
 * such as iconv or python3. The file is INI-style text in cp1251 unless it starts with a UTF-8
 * mark; section and key names are upper-cased on write, and a dotted name Entry.Field is stored as
 * key ENTRY holding a <FIELD>value</FIELD> pair. Failures are checked both in Errors() and in the
 * dialogs collected in the scripted UI's Shown list. Cases that need root, an unprivileged run or
 * a small mounted disk skip themselves when that is not available.
 */
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "support/FullDiskUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/UnprivilegedUnit.h"

#include "QuorvanelVersion.h"

#include <QProcess>
#include <QtTest>
#include <unistd.h>

namespace {

// The exact error text threePartNameIsRefused expects for a name with more than one dot; it is
// compared whole, not as a fragment.
const QString kNesting = QStringLiteral("Вложенность имени параметра некорректна!!!");

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same to callers; tests that must tell a directory apart use QFileInfo instead.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or truncates the file. QVERIFY inside a void helper only returns from the helper on
// failure, so the calling test carries on after a failed write.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The settings file as text, decoded from cp1251.
QString ReadText(const QString &path)
{
    return Codec::FromCp1251(ReadBytes(path));
}

// The file decoded by Python, an independent reader of UTF-8 with its mark.
QString ReadUtf8ByPython(const QString &path)
{
    // The file path is passed as argv[1]. utf-8-sig strips a leading mark, newline='' keeps \r\n
    // so exact line endings can be compared, and the text is re-encoded as plain UTF-8 on stdout.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys; sys.stdout.buffer.write(open(sys.argv[1], encoding='utf-8-sig', "
                                 "newline='').read().encode('utf-8'))"),
                  path});
    // On a 30 s timeout or a non-zero exit, the stderr text is returned in place of the content,
    // so the calling QCOMPARE fails and shows why rather than an empty string.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace

// Each private slot is one QtTest case; a slot with a _data twin runs once for every newRow it
// declares.
class TestClassMainSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Construction alone, in an empty folder, must write the VER record and raise no dialog, and
    // every path is derived from the test folder.
    void constructionRecordsTheProgram()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        QVERIFY(ui.Shown.isEmpty()); // version record present
        QCOMPARE(settings->RecordClass(), QStringLiteral("TClassMainSettings"));
        QCOMPARE(settings->Version, QStringLiteral("1.0.0.4"));
        QCOMPARE(settings->SettingsFile, folder.File(QStringLiteral("QuorvanelSet.ini")));
        QCOMPARE(settings->ProgramFolder, folder.Path());
        // Folder is the program folder without the trailing separator that ProgramFolder and
        // folder.Path() both carry.
        QCOMPARE(settings->Folder + QLatin1Char('/'), folder.Path());
        QCOMPARE(settings->TempFolder, folder.File(QStringLiteral("_tmp_")));
        QCOMPARE(settings->TemplatesFolder, folder.File(QStringLiteral("Templates")));
        QCOMPARE(settings->ProgramVersion, QStringLiteral(QV_FILE_VERSION));
        QCOMPARE(settings->ProductName, QStringLiteral("Кварсель"));
        QCOMPARE(settings->ExeBuildDate, QStringLiteral(QV_BUILD_DATE));
        QCOMPARE(settings->OperatorId, QStringLiteral("1"));
        QVERIFY(!settings->StopRequested);
        QCOMPARE(settings->DBParam->DatabasePath, folder.File(QStringLiteral("quorvanel.gdb")));
        QCOMPARE(settings->DBParam->UpdateFileName, QStringLiteral("quorvanel_updt.gdb"));
        QCOMPARE(settings->DBParam->Version, QStringLiteral("1.0.0.1"));
        // The version is written at once, in its section, upper-cased.
        QCOMPARE(ReadText(settings->SettingsFile), QStringLiteral("[LOCAL]\r\nVER=" QV_FILE_VERSION "\r\n"));
        // The one-name ReadParam reads the LOCAL section, which is where the file above shows VER.
        QCOMPARE(settings->ReadParam(QStringLiteral("Ver")), QStringLiteral(QV_FILE_VERSION));
        // An empty FileProblem means the first write succeeded and no run-wide warning is pending.
        QCOMPARE(settings->FileProblem(), QString());
    }

    // clang-format off
    void serverSettings_data()
    {
        // Each row is the body of a [DATABASE] section, the expected connection and
        // service-manager strings, and a fragment of the problem text; an empty connection means
        // the embedded-file mode.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("problem");
        QTest::newRow("none: the embedded file") << "" << "" << "service_mgr" << "";
        // Host and port join with '/', then ':' and the path: SERVER=db.clinic, PORT=3051,
        // PATH=/data/q.fdb gives db.clinic/3051:/data/q.fdb, and the service string replaces the
        // path with service_mgr.
        QTest::newRow("host, port, path")  << "SERVER=db.clinic\r\nPORT=3051\r\nPATH=/data/q.fdb"
                                          << "db.clinic/3051:/data/q.fdb" << "db.clinic/3051:service_mgr" << "";
        QTest::newRow("alias, no port")    << "SERVER=10.0.0.5\r\nPATH=quorvanel"
                                          << "10.0.0.5:quorvanel" << "10.0.0.5:service_mgr" << "";
        // A missing path still gives server mode, with the connection string ending in ':', and
        // the problem text reports it.
        QTest::newRow("no path")           << "SERVER=10.0.0.5" << "10.0.0.5:" << "10.0.0.5:service_mgr"
                                          << "не указан путь";
        // A bad port is passed into both strings unchanged, h/x:q here; only the problem text
        // rejects a port outside 1 to 65535.
        QTest::newRow("port not a number") << "SERVER=h\r\nPORT=x\r\nPATH=q" << "h/x:q" << "h/x:service_mgr"
                                          << "от 1 до 65535";
        QTest::newRow("port 0")            << "SERVER=h\r\nPORT=0\r\nPATH=q" << "h/0:q" << "h/0:service_mgr"
                                          << "от 1 до 65535";
        // A port typed inside SERVER is kept as written, giving h:3050:q, and is flagged rather
        // than split off.
        QTest::newRow("port in the host")  << "SERVER=h:3050\r\nPATH=q" << "h:3050:q" << "h:3050:service_mgr"
                                          << "без порта";
    }
    // clang-format on

    void serverSettings()
    {
        QFETCH(QString, section);
        QFETCH(QString, connection);
        QFETCH(QString, service);
        QFETCH(QString, problem);
        TTestProgramFolder folder;
        TScriptedUi ui;
        // The row is wrapped in a [DATABASE] header and a trailing CRLF and encoded to cp1251
        // before the object exists, so the constructor reads it.
        WriteBytes(folder.File(QStringLiteral("QuorvanelSet.ini")),
                   Codec::ToCp1251(QStringLiteral("[DATABASE]\r\n") + section + QStringLiteral("\r\n")));
        auto settings = MakeObject<TClassMainSettings>();
        const TClassDBParam &p = *settings->DBParam;
        // Server mode is on exactly when the row expects a connection string.
        QCOMPARE(p.IsServer(), !connection.isEmpty());
        QCOMPARE(p.ConnectionString(), connection);
        QCOMPARE(p.ServiceManager(), service);
        // The embedded file stays where it always was.
        QCOMPARE(p.DatabasePath, connection.isEmpty() ? folder.File(QStringLiteral("quorvanel.gdb")) : connection);
        // The problem is matched as a substring so rows need not repeat the whole message;
        // QVERIFY2 prints the actual text when it does not match.
        if (problem.isEmpty())
            QCOMPARE(p.ServerSettingsProblem(), QString());
        else
            QVERIFY2(p.ServerSettingsProblem().contains(problem), qPrintable(p.ServerSettingsProblem()));
    }

    // Fields of one dotted entry share a single key line: each field becomes an upper-cased tag
    // pair, kept in the order first written.
    void taggedEntries()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        const QString guid = QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}");
        // Integers are accepted as values and stored in decimal.
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu"), 123));
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.Sector"), guid));
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.TabIndex"), 0));
        // All three fields land on one FORMMAIN line in write order, after the VER record made at
        // construction.
        QCOMPARE(ReadText(settings->SettingsFile),
                 QStringLiteral("[LOCAL]\r\nVER=" QV_FILE_VERSION "\r\n[FORMS]\r\nFORMMAIN=<LPU>123</LPU><SECTOR>") +
                     guid + QStringLiteral("</SECTOR><TABINDEX>0</TABINDEX>\r\n"));
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu")), QStringLiteral("123"));
        // Lookup ignores the case of both the section and the dotted name.
        QCOMPARE(settings->ReadParam(QStringLiteral("FORMS"), QStringLiteral("formmain.SECTOR")), guid);
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.TabIndex")),
                 QStringLiteral("0"));

        // Rewriting one field leaves the others.
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu"), 7));
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu")), QStringLiteral("7"));
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.Sector")), guid);

        // An empty value removes only its field; the entry stays.
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.Sector"), QString()));
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.Sector")), QString());
        QVERIFY(ReadText(settings->SettingsFile)
                    .contains(QStringLiteral("\r\nFORMMAIN=<LPU>7</LPU><TABINDEX>0</TABINDEX>\r\n")));

        // Removing a field that is not there writes nothing new.
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("Other.X"), QString()));
        QVERIFY(!ReadText(settings->SettingsFile).contains(QStringLiteral("OTHER")));
        // None of these writes, removals included, may raise a dialog.
        QVERIFY(ui.Shown.isEmpty());
    }

    // Without a dot in the name, an empty value removes the whole key line, unlike a tagged field,
    // which leaves its entry.
    void emptyValueRemovesTheEntry()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // The one-name WriteParam writes into LOCAL, as the two-name read from LOCAL below
        // confirms.
        QVERIFY(settings->WriteParam(QStringLiteral("LaunchCounter"), 5));
        QCOMPARE(settings->ReadParam(QStringLiteral("LOCAL"), QStringLiteral("launchcounter")), QStringLiteral("5"));
        QVERIFY(ReadText(settings->SettingsFile).contains(QStringLiteral("LAUNCHCOUNTER=5")));
        QVERIFY(settings->WriteParam(QStringLiteral("LaunchCounter"), QString()));
        QVERIFY(!ReadText(settings->SettingsFile).contains(QStringLiteral("LAUNCHCOUNTER")));
        QCOMPARE(settings->ReadParam(QStringLiteral("LaunchCounter")), QString());
        // Never written at all: empty, no message.
        QCOMPARE(settings->ReadParam(QStringLiteral("Report"), QStringLiteral("R1.Dir")), QString());
        QCOMPARE(settings->ReadParam(QStringLiteral("Nowhere")), QString());
        QVERIFY(ui.Shown.isEmpty());
    }

    // clang-format off
    void threePartNameIsRefused_data()
    {
        // The same refusal is checked once through WriteParam and once through ReadParam.
        QTest::addColumn<bool>("reading");
        QTest::newRow("write") << false;
        QTest::newRow("read") << true;
    }
    // clang-format on
    void threePartNameIsRefused()
    {
        QFETCH(bool, reading);
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // A valid two-part write first sets the file content that the refused call must leave
        // untouched.
        QVERIFY(settings->WriteParam(QStringLiteral("A"), QStringLiteral("B.C"), QStringLiteral("1")));
        const QByteArray before = ReadBytes(settings->SettingsFile);

        // A refused read returns an empty string; a refused write returns false.
        if (reading)
            QCOMPARE(settings->ReadParam(QStringLiteral("A"), QStringLiteral("A.B.C")), QString());
        else
            QVERIFY(!settings->WriteParam(QStringLiteral("A"), QStringLiteral("A.B.C"), QStringLiteral("x")));

        // Both paths show exactly one error box with kNesting, the title Ошибка and the type
        // mtError.
        QCOMPARE(ui.Shown.size(), 1);
        QCOMPARE(ui.Shown[0].text, kNesting);
        QCOMPARE(ui.Shown[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(ui.Shown[0].dlgType, mtError);
        // Comparing bytes proves the refused call changed nothing in the file.
        QCOMPARE(ReadBytes(settings->SettingsFile), before);
    }

    void lookupIgnoresCaseOfAHandWrittenFile()
    {
        TTestProgramFolder folder;
        // Lower- and mixed-case section and key names, as a person might type them, plus an old
        // VER that construction has to replace.
        WriteBytes(folder.File(QStringLiteral("QuorvanelSet.ini")),
                   "[forms]\r\nFormMain=<LPU>5</LPU>\r\n[Local]\r\nver=0.1\r\n");
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu")), QStringLiteral("5"));
        // Tags are upper case: a lower-case tag in the file is another field.
        QVERIFY(settings->WriteParam(QStringLiteral("FORMS"), QStringLiteral("formmain.lpu"), 6));
        // The existing key line is rewritten in place with an upper-cased name, section headers
        // keep their own case, and VER now holds the current version.
        QCOMPARE(ReadText(settings->SettingsFile),
                 QStringLiteral("[forms]\r\nFORMMAIN=<LPU>6</LPU>\r\n[Local]\r\nVER=" QV_FILE_VERSION "\r\n"));
    }

    void cyrillicIsStoredInCp1251()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // Cp1251 punctuation beside Cyrillic, such as guillemets, the numero sign and Ё, must
        // survive the round trip.
        const QString dir = QStringLiteral("/home/пользователь/Отчёты «№1»");
        QVERIFY(settings->WriteParam(QStringLiteral("Report"), QStringLiteral("R1.Dir"), dir));
        // A Cyrillic section and key are upper-cased too, giving ПРИМЕЧАНИЕ and ТЕКСТ, while the
        // value keeps its case.
        QVERIFY(
            settings->WriteParam(QStringLiteral("Примечание"), QStringLiteral("Текст"), QStringLiteral("Ёлка ЯЩИК")));

        // An independent decoder reads back exactly what was written.
        QProcess iconv;
        // iconv decodes the file instead of Codec, so a mistake shared by Codec's encoder and
        // decoder cannot hide.
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("cp1251"), QStringLiteral("-t"),
                                              QStringLiteral("utf-8"), settings->SettingsFile});
        QVERIFY(iconv.waitForFinished(30000));
        QCOMPARE(iconv.exitCode(), 0);
        const QString decoded = QString::fromUtf8(iconv.readAllStandardOutput());
        QCOMPARE(decoded, QStringLiteral("[LOCAL]\r\nVER=" QV_FILE_VERSION "\r\n[REPORT]\r\nR1=<DIR>") + dir +
                              QStringLiteral("</DIR>\r\n[ПРИМЕЧАНИЕ]\r\nТЕКСТ=Ёлка ЯЩИК\r\n"));

        // A second object reads the same file from scratch, so the round trip cannot rely on state
        // kept by the first.
        auto again = MakeObject<TClassMainSettings>();
        QCOMPARE(again->ReadParam(QStringLiteral("Report"), QStringLiteral("R1.Dir")), dir);
        QCOMPARE(again->ReadParam(QStringLiteral("примечание"), QStringLiteral("текст")), QStringLiteral("Ёлка ЯЩИК"));
    }

    void valueOutsideCp1251IsRefused()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // A value cp1251 can hold sets the baseline that the refused write must leave in place.
        QVERIFY(settings->WriteParam(QStringLiteral("RepDirDef"), QStringLiteral("/data/Отчёты")));
        const QByteArray before = ReadBytes(settings->SettingsFile);
        // Errors are cleared so that the count below sees only the refused write.
        settings->Errors().Clear();
        // These Han characters have no cp1251 form, so the write fails with one error, the file
        // stays byte-for-byte the same, and the earlier value is still read.
        QVERIFY(!settings->WriteParam(QStringLiteral("RepDirDef"), QStringLiteral("/data/报告")));
        QCOMPARE(settings->Errors().Count(), 1);
        QCOMPARE(ReadBytes(settings->SettingsFile), before);
        QCOMPARE(settings->ReadParam(QStringLiteral("RepDirDef")), QStringLiteral("/data/Отчёты"));
    }

    // clang-format off
    void junkFileSurvives_data()
    {
        // Each row is a settings file no regular writer would produce; the program must add its
        // keys without losing any line.
        QTest::addColumn<QByteArray>("bytes");
        // Junk before any section, LF endings, a duplicated key, a repeated section and control
        // bytes.
        QTest::newRow("junk, lf, duplicates")
            << QByteArray("random words\n[LOCAL]\nBACKUPDAYS=7\nBACKUPDAYS=9\n\x01\x02 junk\n[LOCAL]\nX=1\n");
        QTest::newRow("no sections, crlf") << QByteArray("BACKUPDAYS=3\r\njust text\r\n");
        // With the UTF-8 mark the whole file counts as UTF-8, including the Cyrillic line in it.
        QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[LOCAL]\r\nBACKUPDAYS=7\r\nЗаметка\r\n");
        // The explicit length of 17 keeps the two zero bytes, where the char-pointer constructor
        // alone would stop.
        QTest::newRow("binary") << QByteArray("\xFF\xFE\x00\x00\x98[[[]]]==\n\r\n\r", 17);
    }
    // clang-format on
    void junkFileSurvives()
    {
        QFETCH(QByteArray, bytes);
        TTestProgramFolder folder;
        const QString path = folder.File(QStringLiteral("QuorvanelSet.ini"));
        WriteBytes(path, bytes);
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // A fresh key must be written and read back, and VER must read as the current version,
        // whatever surrounds them.
        QVERIFY(settings->WriteParam(QStringLiteral("BackUpLast"), QStringLiteral("06.09.2019")));
        QCOMPARE(settings->ReadParam(QStringLiteral("BackUpLast")), QStringLiteral("06.09.2019"));
        QCOMPARE(settings->ReadParam(QStringLiteral("Ver")), QStringLiteral(QV_FILE_VERSION));
        QVERIFY(ui.Shown.isEmpty());
        // Every line the program did not write is still there, in the
        // file's own encoding.
        const QString text =
            bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(ReadBytes(path).mid(3)) : ReadText(path);
        // The original is decoded the same way as the result, UTF-8 after the mark or cp1251
        // otherwise, so lines compare as text.
        const QString original =
            bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : Codec::FromCp1251(bytes);
        // Splitting on all three line endings compares line contents only, so the program may
        // change the endings.
        for (QString line : original.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
            // Blank lines and lines starting with VER are skipped, since VER is rewritten with the
            // current version.
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("VER")))
                QVERIFY2(text.contains(line), qPrintable(line));
        }
    }

    void utf8FileStaysUtf8()
    {
        TTestProgramFolder folder;
        const QString path = folder.File(QStringLiteral("QuorvanelSet.ini"));
        // Written by hand in UTF-8 to name a folder cp1251 has no letters for.
        const QByteArray kept =
            "REPDIRDEF=/data/\xE6\x8A\xA5\xE5\x91\x8A \xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82\xD1\x8B";
        // The mark plus an old VER: construction has to replace VER without dropping the mark.
        WriteBytes(path, "\xEF\xBB\xBF[LOCAL]\r\nVER=0.1\r\n" + kept + "\r\n");
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // With the mark present the file is read as UTF-8, so characters outside cp1251 come back
        // intact.
        QCOMPARE(settings->ReadParam(QStringLiteral("RepDirDef")), QStringLiteral("/data/报告 Отчёты"));
        QVERIFY(settings->WriteParam(QStringLiteral("BackUpDays"), 7));
        // A value cp1251 cannot hold is accepted here, unlike in valueOutsideCp1251IsRefused,
        // because the file is UTF-8.
        QVERIFY(
            settings->WriteParam(QStringLiteral("Report"), QStringLiteral("R1.Dir"), QStringLiteral("/data/新 №2")));
        QCOMPARE(settings->Errors().Count(), 0);

        const QByteArray bytes = ReadBytes(path);
        // The mark stays, and the hand-written line keeps its original bytes and CRLF ends.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("\r\n" + kept + "\r\n"));
        // New LOCAL keys follow the existing ones in that section, and a new section is appended
        // at the end.
        QCOMPARE(ReadUtf8ByPython(path),
                 QStringLiteral("[LOCAL]\r\nVER=" QV_FILE_VERSION "\r\nREPDIRDEF=/data/报告 Отчёты\r\n"
                                "BACKUPDAYS=7\r\n[REPORT]\r\nR1=<DIR>/data/新 №2</DIR>\r\n"));
        auto again = MakeObject<TClassMainSettings>();
        QCOMPARE(again->ReadParam(QStringLiteral("Report"), QStringLiteral("R1.Dir")), QStringLiteral("/data/新 №2"));
    }

    // clang-format off
    void fundHostGuid_data()
    {
        QTest::addColumn<QByteArray>("file");    // the settings file as a user left it; empty: none
        QTest::addColumn<QString>("expected");
        // A missing file and a missing key both fall back to 3700000000000.
        QTest::newRow("no file")            << QByteArray()                                            << "3700000000000";
        QTest::newRow("not in the file")    << QByteArray("[LOCAL]\r\nVER=1.9.0.6\r\n")                << "3700000000000";
        QTest::newRow("set")                << QByteArray("[EXCHANGE]\r\nFUNDHOSTGUID=3700000000042\r\n") << "3700000000042";
        // Blanks around the value are trimmed, and section and key match in any case.
        QTest::newRow("set, blanks around") << QByteArray("[Exchange]\r\nFundHostGuid= 3700000000042 \r\n") << "3700000000042";
        // A value made only of blanks counts as unset.
        QTest::newRow("set blank")          << QByteArray("[EXCHANGE]\r\nFUNDHOSTGUID=  \r\n")          << "3700000000000";
    }
    // clang-format on
    // The fund's sender id in merge files: a setting, the fund's id of old
    // when it is not set.
    void fundHostGuid()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        TTestProgramFolder folder;
        TScriptedUi ui;
        // An empty row writes no file at all, leaving construction to create one.
        if (!file.isEmpty())
            WriteBytes(folder.File(QStringLiteral("QuorvanelSet.ini")), file);
        auto settings = MakeObject<TClassMainSettings>();
        QCOMPARE(settings->FundHostGuid(), expected);
    }

    void passwordHasADefaultAndStaysOutOfTheFile()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // Without a DATABASE entry, Password and UserName come from DatabaseDefaults.
        QCOMPARE(settings->DBParam->Password(), DatabaseDefaults::Password());
        QCOMPARE(settings->DBParam->UserName(), DatabaseDefaults::UserName());
        // Construction does not write the default password into the file.
        QVERIFY(!ReadText(settings->SettingsFile).contains(DatabaseDefaults::Password()));
        // A Password key in DATABASE overrides the default; DBParam->Password returns it right
        // after the write.
        QVERIFY(settings->WriteParam(QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("другой")));
        QCOMPARE(settings->DBParam->Password(), QStringLiteral("другой"));
    }

    void unreadableFileIsNotOverwritten()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // Something that exists but cannot be read as a file.
        QFile::remove(settings->SettingsFile);
        // mkpath turns the settings file's own path into a directory.
        QVERIFY(QDir().mkpath(settings->SettingsFile));
        settings->Errors().Clear();
        // The write returns false with exactly one error, and the directory is neither removed nor
        // replaced to make room.
        QVERIFY(!settings->WriteParam(QStringLiteral("LaunchCounter"), 2));
        QCOMPARE(settings->Errors().Count(), 1);
        QVERIFY(QFileInfo(settings->SettingsFile).isDir());
        // Reading from a directory yields an empty value.
        QCOMPARE(settings->ReadParam(QStringLiteral("LaunchCounter")), QString());
    }

    // clang-format off
    void fileThatCannotBeUsedIsReported_data()
    {
        // Each row names how the file or its folder is spoiled and the exact last error line, with
        // %1 the file path and, for the full disk, %2 the cleaned folder path.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("line"); // %1: the file
        const QString read = QStringLiteral("Не удалось прочитать файл настроек:\r\n%1\r\n");
        const QString write = QStringLiteral("Не удалось записать файл настроек:\r\n%1\r\n");
        QTest::newRow("directory")        << "directory"        << read + "Это папка, а не файл";
        QTest::newRow("unreadable file")  << "unreadable file"  << read + "Доступ запрещён";
        QTest::newRow("read-only folder") << "read-only folder" << write + "Доступ запрещён";
        QTest::newRow("read-only file")   << "read-only file"   << write + "Файл доступен только для чтения";
        QTest::newRow("full disk")        << "full disk"        << write + "Диск заполнен: нет свободного места в папке %2";
    }
    // clang-format on
    void fileThatCannotBeUsedIsReported()
    {
        QFETCH(QString, place);
        QFETCH(QString, line);
        // Rows whose place contains read (unreadable file, read-only folder, read-only file)
        // depend on permission bits; when Unprivileged::Needed() is true, RunThisCase reruns the
        // row and its log becomes the failure message, or the row is skipped with the reason
        // Unavailable() gives.
        if (place.contains(QLatin1String("read")) && Unprivileged::Needed()) {
            if (const QString why = Unprivileged::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            QString log;
            QVERIFY2(Unprivileged::RunThisCase(&log), qPrintable(log));
            return;
        }
        TTestProgramFolder folder;
        TFullDisk disk;
        QString home = folder.Path();
        // Only the full-disk row moves the program folder, mounting a TFullDisk and pointing
        // QUORVANEL_HOME at it; it skips when the mount fails.
        if (place == QLatin1String("full disk")) {
            QString why;
            if (!disk.Mount(&why))
                QSKIP(qPrintable(why));
            home = disk.Path();
            qputenv("QUORVANEL_HOME", QFile::encodeName(home));
        }
        // home ends in a separator, as Path() does, so the file name is appended directly.
        const QString path = home + QStringLiteral("QuorvanelSet.ini");
        // Left by an earlier version, so that the start has to write.
        const QByteArray before = "[LOCAL]\r\nVER=0.1\r\nLAUNCHCOUNTER=4\r\n[NOTICE]\r\nV1_2_0_1=1\r\n";
        // The old file makes construction try to write the new VER, so the failure shows up at
        // start.
        if (place == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path));
        else
            WriteBytes(path, before);
        // WriteOwner only: the file exists but cannot be opened for reading.
        if (place == QLatin1String("unreadable file"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // ReadOwner only: the file can be read but not written.
        if (place == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        // The folder has no write bit, so nothing new can be created in it.
        if (place == QLatin1String("read-only folder"))
            QVERIFY(QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Fill takes the remaining space after the old file has been written.
        if (place == QLatin1String("full disk"))
            QVERIFY(disk.Fill());

        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        const bool written = settings->WriteParam(QStringLiteral("LaunchCounter"), 5);
        // Permissions are restored before any check, since a failed check returns early and the
        // folder must still be removable.
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QVERIFY(!written);
        // cleanPath drops home's trailing slash before it fills %2.
        const QString expected =
            place == QLatin1String("full disk") ? line.arg(path, QDir::cleanPath(home)) : line.arg(path);
        // Only the last error line is compared, so any earlier line added during construction does
        // not matter.
        QCOMPARE(settings->Errors().Lines().last(), expected);
        // One warning for the run, whatever failed after it.
        QCOMPARE(settings->FileProblem(), QStringLiteral("Настройки программы не сохраняются.\r\n") + expected);
        // The directory, or the file's original bytes, are left as they were.
        if (place == QLatin1String("directory"))
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(ReadBytes(path), before);
        // The problem is kept in FileProblem rather than shown in a dialog.
        QVERIFY(ui.Shown.isEmpty());
    }

    void prepareAndClearTempFolder()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        const QString temp = settings->TempFolder;
        // PrepareTempFolder creates the temp folder when it is absent.
        QVERIFY(settings->PrivFunc->PrepareTempFolder());
        QVERIFY(QFileInfo(temp).isDir());
        QDir().mkpath(temp + QStringLiteral("/sub"));
        WriteBytes(temp + QStringLiteral("/sub/a.xml"), "x");
        // When the folder already holds a subfolder and a file, preparing again empties it, nested
        // entries included.
        QVERIFY(settings->PrivFunc->PrepareTempFolder(QStringLiteral("Выгрузка")));
        QVERIFY(QDir(temp).isEmpty());
        // ClearTempFolder(true) leaves no folder behind, and repeating it on a missing folder
        // still succeeds.
        QVERIFY(settings->PrivFunc->ClearTempFolder(true));
        QVERIFY(!QFileInfo::exists(temp));
        QVERIFY(settings->PrivFunc->ClearTempFolder(true)); // nothing to clear is fine
        // In this environment Check7z succeeds with the default archiver check.
        QVERIFY(settings->PrivFunc->Check7z(QStringLiteral("Выгрузка")));
        QString unregistered = QStringLiteral("x"), missing = QStringLiteral("y");
        // CheckRegistration returns true and clears both out-parameters here.
        QVERIFY(settings->PrivFunc->CheckRegistration(unregistered, missing, false));
        QVERIFY(unregistered.isEmpty() && missing.isEmpty());
        QVERIFY(ui.Shown.isEmpty());
    }

    // clang-format off
    void tempFolderThatCannotBeCreated_data()
    {
        // With an operation, the error gains a second line naming it; NoMessage keeps the plain
        // text and suppresses the dialog.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no operation") << QString() << QStringLiteral("Не удалось создать временную папку _TMP_!") << true;
        QTest::newRow("operation") << QStringLiteral("Выгрузка")
                                   << QStringLiteral("Не удалось создать временную папку _TMP_!\r\nОперация: Выгрузка") << true;
        // The error is still recorded when no dialog is shown.
        QTest::newRow("nomessage") << QStringLiteral("NoMessage") << QStringLiteral("Не удалось создать временную папку _TMP_!")
                                   << false;
    }
    // clang-format on
    void tempFolderThatCannotBeCreated()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // The place of the folder is taken by a file.
        WriteBytes(settings->TempFolder, "not a folder");
        QVERIFY(!settings->PrivFunc->PrepareTempFolder(operation));
        // Errors holds exactly one line, the text without any dialog prefix.
        QCOMPARE(settings->Errors().Lines(), QStringList{text});
        QCOMPARE(ui.Shown.size(), shown ? 1 : 0);
        if (shown) {
            // The box comes through the exception route, recorded with kind exception.
            QCOMPARE(ui.Shown[0].kind, QStringLiteral("exception"));
            // Only the end of the dialog text is fixed, so whatever precedes the error text is not
            // checked.
            QVERIFY(ui.Shown[0].text.endsWith(text));
        }
    }

    // clang-format off
    void archiverNotUsable_data()
    {
        // The message rows differ only in the tail the dialog adds after the common text.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("shownTail"); // after the common text; empty: no box
        QTest::newRow("no operation") << QString()                 << QStringLiteral("Операция отменена.");
        QTest::newRow("operation")    << QStringLiteral("Выгрузка") << QStringLiteral("Отменена следующая операция:\r\nВыгрузка");
        // Lower case here, while other tests use NoMessage and NOMESSAGE; each spelling suppresses
        // the box.
        QTest::newRow("nomessage")    << QStringLiteral("nomessage") << QString();
    }
    // clang-format on
    void archiverNotUsable()
    {
        QFETCH(QString, operation);
        QFETCH(QString, shownTail);
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // SetArchiverCheck replaces the archiver probe for the whole process, so it is reset to
        // nullptr right after the call, before a failed QVERIFY could return early and leave it
        // set for later tests.
        TClassPrivFunc::SetArchiverCheck([] { return false; });
        const bool usable = settings->PrivFunc->Check7z(operation);
        TClassPrivFunc::SetArchiverCheck(nullptr);
        QVERIFY(!usable);
        // The Errors line is the common text ending in the program folder and CRLF; the dialog
        // text appends the tail from the row.
        const QString text = QStringLiteral("Отстуствует файл архиватора 7z!!!\r\nПерепешите файл 7z.exe и 7z.dll в "
                                            "указанное место:\r\n") +
                             settings->ProgramFolder + QStringLiteral("\r\n");
        QCOMPARE(settings->Errors().Lines(), QStringList{text});
        // A box appears only for rows with a tail.
        QCOMPARE(ui.Shown.size(), shownTail.isEmpty() ? 0 : 1);
        if (!shownTail.isEmpty()) {
            QCOMPARE(ui.Shown[0].title, QStringLiteral("Ошибка"));
            QCOMPARE(ui.Shown[0].text, text + shownTail);
        }
    }

    void tempFolderThatCannotBeCleared()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        const QString stuck = settings->TempFolder + QStringLiteral("/stuck.tmp");
        QVERIFY(QDir().mkpath(settings->TempFolder));
        WriteBytes(stuck, "x");
        // An immutable file cannot be deleted even by root, so clearing must fail; the flag needs
        // root and chattr, hence the skip otherwise.
        if (::geteuid() != 0 || QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}) != 0)
            QSKIP("needs root and chattr to pin a file");
        const QString text = QStringLiteral(
            "Не удалось очистить временную папку _TMP_.\r\nВозможно некоторые файлы в ней используются.");
        // NOMESSAGE keeps the prepare failure out of the dialogs, so the one box expected below
        // comes from ClearTempFolder.
        const bool prepared = settings->PrivFunc->PrepareTempFolder(QStringLiteral("NOMESSAGE"));
        // Errors are captured now to compare with after the clear, which still leaves a single
        // line, not two.
        const QStringList prepareErrors = settings->Errors().Lines();
        const bool cleared = settings->PrivFunc->ClearTempFolder(true);
        // The flag is dropped before any check, so a failed check still leaves a removable folder.
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck});
        QVERIFY(!prepared);
        QCOMPARE(prepareErrors, QStringList{text});
        QVERIFY(!cleared);
        QCOMPARE(settings->Errors().Lines(), QStringList{text});
        QCOMPARE(ui.Shown.size(), 1); // only the one asked to show
        QVERIFY(ui.Shown[0].text.endsWith(text));
    }

    void reportFolder()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        // Nothing chosen yet: the program's own Reports.
        const QString reports = folder.File(QStringLiteral("Reports"));
        // With no argument, ReportFolder creates Reports and stores it as RepDirDef.
        QCOMPARE(settings->PrivFunc->ReportFolder(), reports);
        QVERIFY(QFileInfo(reports).isDir());
        QCOMPARE(settings->ReadParam(QStringLiteral("RepDirDef")), reports);

        // A chosen folder is made and remembered, and is the default next time.
        const QString chosen = folder.File(QStringLiteral("мои/отчёты"));
        // A chosen path is created, including missing parents, and returned unchanged.
        QCOMPARE(settings->PrivFunc->ReportFolder(chosen), chosen);
        QVERIFY(QFileInfo(chosen).isDir());
        QCOMPARE(settings->PrivFunc->ReportFolder(), chosen);

        // One that cannot be made falls back to Reports.
        WriteBytes(folder.File(QStringLiteral("file")), "x");
        // A path below an ordinary file cannot become a folder, so the call returns Reports and
        // resets RepDirDef to it.
        QCOMPARE(settings->PrivFunc->ReportFolder(folder.File(QStringLiteral("file/sub"))), reports);
        QCOMPARE(settings->ReadParam(QStringLiteral("RepDirDef")), reports);
        QVERIFY(ui.Shown.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestClassMainSettings)
#include "tst_ClassMainSettings.moc"
