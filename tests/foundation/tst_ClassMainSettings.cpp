#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "support/TestFrameUnit.h"

#include "QuorvanelVersion.h"

#include <QProcess>
#include <QtTest>
#include <unistd.h>

namespace {

const QString kNesting = QStringLiteral("Вложенность имени параметра некорректна!!!");

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

} // namespace

class TestClassMainSettings : public QObject {
    Q_OBJECT

    // Each test function has a program folder of its own: the settings file
    // and the folders live there.
    TTestFrame m_frame;

private Q_SLOTS:
    void init() { QVERIFY2(m_frame.Start(TTestFrame::TWith::Folder), qPrintable(m_frame.Error)); }
    void cleanup() { m_frame.Stop(); }

    void constructionRecordsTheProgram()
    {
        auto settings = MakeObject<TClassMainSettings>();
        QVERIFY(m_frame.Ui().Shown.isEmpty()); // version record present
        QCOMPARE(settings->RecordClass(), QStringLiteral("TClassMainSettings"));
        QCOMPARE(settings->Version, QStringLiteral("1.0.0.4"));
        QCOMPARE(settings->SettingsFile, m_frame.Folder().File(QStringLiteral("QuorvanelSet.ini")));
        QCOMPARE(settings->ProgramFolder, m_frame.Folder().Path());
        QCOMPARE(settings->Folder + QLatin1Char('/'), m_frame.Folder().Path());
        QCOMPARE(settings->TempFolder, m_frame.Folder().File(QStringLiteral("_tmp_")));
        QCOMPARE(settings->TemplatesFolder, m_frame.Folder().File(QStringLiteral("Templates")));
        QCOMPARE(settings->ProgramVersion, QStringLiteral(QV_FILE_VERSION));
        QCOMPARE(settings->ProductName, QStringLiteral("Кварсель"));
        QCOMPARE(settings->ExeBuildDate, QStringLiteral(QV_BUILD_DATE));
        QCOMPARE(settings->OperatorId, QStringLiteral("1"));
        QVERIFY(!settings->StopRequested);
        QCOMPARE(settings->DBParam->DatabasePath, m_frame.Folder().File(QStringLiteral("quorvanel.gdb")));
        QCOMPARE(settings->DBParam->UpdateFileName, QStringLiteral("quorvanel_updt.gdb"));
        QCOMPARE(settings->DBParam->Version, QStringLiteral("1.0.0.1"));
        // The version is written at once, in its section, upper-cased.
        QCOMPARE(ReadText(settings->SettingsFile), QStringLiteral("[LOCAL]\r\nVER=" QV_FILE_VERSION "\r\n"));
        QCOMPARE(settings->ReadParam(QStringLiteral("Ver")), QStringLiteral(QV_FILE_VERSION));
    }

    void taggedEntries()
    {
        auto settings = MakeObject<TClassMainSettings>();
        const QString guid = QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}");
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu"), 123));
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.Sector"), guid));
        QVERIFY(settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.TabIndex"), 0));
        QCOMPARE(ReadText(settings->SettingsFile),
                 QStringLiteral("[LOCAL]\r\nVER=" QV_FILE_VERSION "\r\n[FORMS]\r\nFORMMAIN=<LPU>123</LPU><SECTOR>") +
                     guid + QStringLiteral("</SECTOR><TABINDEX>0</TABINDEX>\r\n"));
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu")), QStringLiteral("123"));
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
        QVERIFY(m_frame.Ui().Shown.isEmpty());
    }

    void emptyValueRemovesTheEntry()
    {
        auto settings = MakeObject<TClassMainSettings>();
        QVERIFY(settings->WriteParam(QStringLiteral("LaunchCounter"), 5));
        QCOMPARE(settings->ReadParam(QStringLiteral("LOCAL"), QStringLiteral("launchcounter")), QStringLiteral("5"));
        QVERIFY(ReadText(settings->SettingsFile).contains(QStringLiteral("LAUNCHCOUNTER=5")));
        QVERIFY(settings->WriteParam(QStringLiteral("LaunchCounter"), QString()));
        QVERIFY(!ReadText(settings->SettingsFile).contains(QStringLiteral("LAUNCHCOUNTER")));
        QCOMPARE(settings->ReadParam(QStringLiteral("LaunchCounter")), QString());
        // Never written at all: empty, no message.
        QCOMPARE(settings->ReadParam(QStringLiteral("Report"), QStringLiteral("R1.Dir")), QString());
        QCOMPARE(settings->ReadParam(QStringLiteral("Nowhere")), QString());
        QVERIFY(m_frame.Ui().Shown.isEmpty());
    }

    // clang-format off
    void threePartNameIsRefused_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::newRow("write") << false;
        QTest::newRow("read") << true;
    }
    // clang-format on
    void threePartNameIsRefused()
    {
        QFETCH(bool, reading);
        auto settings = MakeObject<TClassMainSettings>();
        QVERIFY(settings->WriteParam(QStringLiteral("A"), QStringLiteral("B.C"), QStringLiteral("1")));
        const QByteArray before = ReadBytes(settings->SettingsFile);

        if (reading)
            QCOMPARE(settings->ReadParam(QStringLiteral("A"), QStringLiteral("A.B.C")), QString());
        else
            QVERIFY(!settings->WriteParam(QStringLiteral("A"), QStringLiteral("A.B.C"), QStringLiteral("x")));

        QCOMPARE(m_frame.Ui().Shown.size(), 1);
        QCOMPARE(m_frame.Ui().Shown[0].text, kNesting);
        QCOMPARE(m_frame.Ui().Shown[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(m_frame.Ui().Shown[0].dlgType, mtError);
        QCOMPARE(ReadBytes(settings->SettingsFile), before);
    }

    void lookupIgnoresCaseOfAHandWrittenFile()
    {
        WriteBytes(m_frame.Folder().File(QStringLiteral("QuorvanelSet.ini")),
                   "[forms]\r\nFormMain=<LPU>5</LPU>\r\n[Local]\r\nver=0.1\r\n");
        auto settings = MakeObject<TClassMainSettings>();
        QCOMPARE(settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu")), QStringLiteral("5"));
        // Tags are upper case: a lower-case tag in the file is another field.
        QVERIFY(settings->WriteParam(QStringLiteral("FORMS"), QStringLiteral("formmain.lpu"), 6));
        QCOMPARE(ReadText(settings->SettingsFile),
                 QStringLiteral("[forms]\r\nFORMMAIN=<LPU>6</LPU>\r\n[Local]\r\nVER=" QV_FILE_VERSION "\r\n"));
    }

    void cyrillicIsStoredInCp1251()
    {
        auto settings = MakeObject<TClassMainSettings>();
        const QString dir = QStringLiteral("/home/пользователь/Отчёты «№1»");
        QVERIFY(settings->WriteParam(QStringLiteral("Report"), QStringLiteral("R1.Dir"), dir));
        QVERIFY(
            settings->WriteParam(QStringLiteral("Примечание"), QStringLiteral("Текст"), QStringLiteral("Ёлка ЯЩИК")));

        // An independent decoder reads back exactly what was written.
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("cp1251"), QStringLiteral("-t"),
                                              QStringLiteral("utf-8"), settings->SettingsFile});
        QVERIFY(iconv.waitForFinished(30000));
        QCOMPARE(iconv.exitCode(), 0);
        const QString decoded = QString::fromUtf8(iconv.readAllStandardOutput());
        QCOMPARE(decoded, QStringLiteral("[LOCAL]\r\nVER=" QV_FILE_VERSION "\r\n[REPORT]\r\nR1=<DIR>") + dir +
                              QStringLiteral("</DIR>\r\n[ПРИМЕЧАНИЕ]\r\nТЕКСТ=Ёлка ЯЩИК\r\n"));

        auto again = MakeObject<TClassMainSettings>();
        QCOMPARE(again->ReadParam(QStringLiteral("Report"), QStringLiteral("R1.Dir")), dir);
        QCOMPARE(again->ReadParam(QStringLiteral("примечание"), QStringLiteral("текст")), QStringLiteral("Ёлка ЯЩИК"));
    }

    void valueOutsideCp1251IsRefused()
    {
        auto settings = MakeObject<TClassMainSettings>();
        QVERIFY(settings->WriteParam(QStringLiteral("RepDirDef"), QStringLiteral("/data/Отчёты")));
        const QByteArray before = ReadBytes(settings->SettingsFile);
        settings->Errors().Clear();
        QVERIFY(!settings->WriteParam(QStringLiteral("RepDirDef"), QStringLiteral("/data/报告")));
        QCOMPARE(settings->Errors().Count(), 1);
        QCOMPARE(ReadBytes(settings->SettingsFile), before);
        QCOMPARE(settings->ReadParam(QStringLiteral("RepDirDef")), QStringLiteral("/data/Отчёты"));
    }

    // clang-format off
    void junkFileSurvives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("junk, lf, duplicates")
            << QByteArray("random words\n[LOCAL]\nBACKUPDAYS=7\nBACKUPDAYS=9\n\x01\x02 junk\n[LOCAL]\nX=1\n");
        QTest::newRow("no sections, crlf") << QByteArray("BACKUPDAYS=3\r\njust text\r\n");
        QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[LOCAL]\r\nBACKUPDAYS=7\r\nЗаметка\r\n");
        QTest::newRow("binary") << QByteArray("\xFF\xFE\x00\x00\x98[[[]]]==\n\r\n\r", 17);
    }
    // clang-format on
    void junkFileSurvives()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_frame.Folder().File(QStringLiteral("QuorvanelSet.ini"));
        WriteBytes(path, bytes);
        auto settings = MakeObject<TClassMainSettings>();
        QVERIFY(settings->WriteParam(QStringLiteral("BackUpLast"), QStringLiteral("06.09.2019")));
        QCOMPARE(settings->ReadParam(QStringLiteral("BackUpLast")), QStringLiteral("06.09.2019"));
        QCOMPARE(settings->ReadParam(QStringLiteral("Ver")), QStringLiteral(QV_FILE_VERSION));
        QVERIFY(m_frame.Ui().Shown.isEmpty());
        // Every line the program did not write is still there.
        const QString text = ReadText(path);
        const QString original =
            bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : Codec::FromCp1251(bytes);
        for (QString line : original.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("VER")))
                QVERIFY2(text.contains(line), qPrintable(line));
        }
    }

    void passwordHasADefaultAndStaysOutOfTheFile()
    {
        auto settings = MakeObject<TClassMainSettings>();
        QCOMPARE(settings->DBParam->Password(), DatabaseDefaults::Password());
        QCOMPARE(settings->DBParam->UserName(), DatabaseDefaults::UserName());
        QVERIFY(!ReadText(settings->SettingsFile).contains(DatabaseDefaults::Password()));
        QVERIFY(settings->WriteParam(QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("другой")));
        QCOMPARE(settings->DBParam->Password(), QStringLiteral("другой"));
    }

    void unreadableFileIsNotOverwritten()
    {
        auto settings = MakeObject<TClassMainSettings>();
        // Something that exists but cannot be read as a file.
        QFile::remove(settings->SettingsFile);
        QVERIFY(QDir().mkpath(settings->SettingsFile));
        settings->Errors().Clear();
        QVERIFY(!settings->WriteParam(QStringLiteral("LaunchCounter"), 2));
        QCOMPARE(settings->Errors().Count(), 1);
        QVERIFY(QFileInfo(settings->SettingsFile).isDir());
        QCOMPARE(settings->ReadParam(QStringLiteral("LaunchCounter")), QString());
    }

    void prepareAndClearTempFolder()
    {
        auto settings = MakeObject<TClassMainSettings>();
        const QString temp = settings->TempFolder;
        QVERIFY(settings->PrivFunc->PrepareTempFolder());
        QVERIFY(QFileInfo(temp).isDir());
        QDir().mkpath(temp + QStringLiteral("/sub"));
        WriteBytes(temp + QStringLiteral("/sub/a.xml"), "x");
        QVERIFY(settings->PrivFunc->PrepareTempFolder(QStringLiteral("Выгрузка")));
        QVERIFY(QDir(temp).isEmpty());
        QVERIFY(settings->PrivFunc->ClearTempFolder(true));
        QVERIFY(!QFileInfo::exists(temp));
        QVERIFY(settings->PrivFunc->ClearTempFolder(true)); // nothing to clear is fine
        QVERIFY(settings->PrivFunc->Check7z(QStringLiteral("Выгрузка")));
        QString unregistered = QStringLiteral("x"), missing = QStringLiteral("y");
        QVERIFY(settings->PrivFunc->CheckRegistration(unregistered, missing, false));
        QVERIFY(unregistered.isEmpty() && missing.isEmpty());
        QVERIFY(m_frame.Ui().Shown.isEmpty());
    }

    // clang-format off
    void tempFolderThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no operation") << QString() << QStringLiteral("Не удалось создать временную папку _TMP_!") << true;
        QTest::newRow("operation") << QStringLiteral("Выгрузка")
                                   << QStringLiteral("Не удалось создать временную папку _TMP_!\r\nОперация: Выгрузка") << true;
        QTest::newRow("nomessage") << QStringLiteral("NoMessage") << QStringLiteral("Не удалось создать временную папку _TMP_!")
                                   << false;
    }
    // clang-format on
    void tempFolderThatCannotBeCreated()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        auto settings = MakeObject<TClassMainSettings>();
        // The place of the folder is taken by a file.
        WriteBytes(settings->TempFolder, "not a folder");
        QVERIFY(!settings->PrivFunc->PrepareTempFolder(operation));
        QCOMPARE(settings->Errors().Lines(), QStringList{text});
        QCOMPARE(m_frame.Ui().Shown.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(m_frame.Ui().Shown[0].kind, QStringLiteral("exception"));
            QVERIFY(m_frame.Ui().Shown[0].text.endsWith(text));
        }
    }

    void tempFolderThatCannotBeCleared()
    {
        auto settings = MakeObject<TClassMainSettings>();
        const QString stuck = settings->TempFolder + QStringLiteral("/stuck.tmp");
        QVERIFY(QDir().mkpath(settings->TempFolder));
        WriteBytes(stuck, "x");
        if (::geteuid() != 0 || QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}) != 0)
            QSKIP("needs root and chattr to pin a file");
        const QString text = QStringLiteral(
            "Не удалось очистить временную папку _TMP_.\r\nВозможно некоторые файлы в ней используются.");
        const bool prepared = settings->PrivFunc->PrepareTempFolder(QStringLiteral("NOMESSAGE"));
        const QStringList prepareErrors = settings->Errors().Lines();
        const bool cleared = settings->PrivFunc->ClearTempFolder(true);
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck});
        QVERIFY(!prepared);
        QCOMPARE(prepareErrors, QStringList{text});
        QVERIFY(!cleared);
        QCOMPARE(settings->Errors().Lines(), QStringList{text});
        QCOMPARE(m_frame.Ui().Shown.size(), 1); // only the one asked to show
        QVERIFY(m_frame.Ui().Shown[0].text.endsWith(text));
    }

    void reportFolder()
    {
        auto settings = MakeObject<TClassMainSettings>();
        // Nothing chosen yet: the program's own Reports.
        const QString reports = m_frame.Folder().File(QStringLiteral("Reports"));
        QCOMPARE(settings->PrivFunc->ReportFolder(), reports);
        QVERIFY(QFileInfo(reports).isDir());
        QCOMPARE(settings->ReadParam(QStringLiteral("RepDirDef")), reports);

        // A chosen folder is made and remembered, and is the default next time.
        const QString chosen = m_frame.Folder().File(QStringLiteral("мои/отчёты"));
        QCOMPARE(settings->PrivFunc->ReportFolder(chosen), chosen);
        QVERIFY(QFileInfo(chosen).isDir());
        QCOMPARE(settings->PrivFunc->ReportFolder(), chosen);

        // One that cannot be made falls back to Reports.
        WriteBytes(m_frame.Folder().File(QStringLiteral("file")), "x");
        QCOMPARE(settings->PrivFunc->ReportFolder(m_frame.Folder().File(QStringLiteral("file/sub"))), reports);
        QCOMPARE(settings->ReadParam(QStringLiteral("RepDirDef")), reports);
        QVERIFY(m_frame.Ui().Shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClassMainSettings)
#include "tst_ClassMainSettings.moc"
