// An export killed with SIGKILL at moments spread over a whole run (the XML
// file being written, the archive being made, the archive moving into
// place): after every kill the user's folder holds the earlier archive as it
// was, or the finished new one, which python's zipfile opens whole; never an
// XML file, nor anything else. The run itself is a child process of this
// program (childRun), on the registries' world with forty thousand
// addresses, so that it lasts long enough to be cut at many points.

#include "domain/ClassLpuUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "support/ExchangePeersUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>

namespace {

const char *kChildMark = "QV_EXPORT_CRASH_CHILD";
const char *kDatabase = "QV_EXPORT_CRASH_DATABASE";
const char *kArchive = "QV_EXPORT_CRASH_ARCHIVE";
constexpr int kAddresses = 40000;
const QByteArray kEarlier = "an earlier archive";

} // namespace

class TestExportCrash : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;

    // Runs childRun in a new process; kills it after killAfterMs unless
    // negative. Returns the elapsed time.
    qint64 RunChild(const QString &archive, int killAfterMs, QString *output, bool *finished)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
        env.insert(QStringLiteral("QUORVANEL_HOME"), m_world.Folder().Path());
        env.insert(QString::fromLatin1(kDatabase), m_world.TestDatabase().FilePath());
        env.insert(QString::fromLatin1(kArchive), archive);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
        child.waitForStarted(10000);
        if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs))
            child.kill(); // SIGKILL
        child.waitForFinished(120000);
        *output = QString::fromLocal8Bit(child.readAll());
        *finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        return timer.elapsed();
    }

    // The user's folder holds the archive alone, earlier or new and whole;
    // false with what it holds instead.
    static bool FolderSound(const QString &folder, const QString &archive, QString *why)
    {
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (entries != QStringList{QFileInfo(archive).fileName()}) {
            *why = QStringLiteral("the folder holds: ") + entries.join(QStringLiteral(", "));
            return false;
        }
        if (ExchangePeers::ReadAll(archive) == kEarlier)
            return true;
        const ExchangePeers::TPeerRun zip = ExchangePeers::Run(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                            "assert z.namelist() == ['sectors.xml'], z.namelist()\nd = z.read('sectors.xml')\n"
                            "assert d.rstrip().endswith(b'</MAIN>'), d[-100:]\n"),
             archive});
        if (zip.exitCode != 0) {
            *why = QStringLiteral("the archive is not whole: ") + QString::fromLocal8Bit(zip.err);
            return false;
        }
        return true;
    }

private Q_SLOTS:
    // The child: the fund's sector file of institution 5 into the archive
    // named in the environment, over an earlier archive of that name.
    void childRun()
    {
        if (!qEnvironmentVariableIsSet(kChildMark))
            QSKIP("runs as a child of killedAtManyMoments");
        RegisterStandardConnections();
        TScriptedUi ui;
        TIBDatabase db;
        db.DatabaseName = qEnvironmentVariable(kDatabase);
        db.Params = TIBDatabase::StandardParams(QStringLiteral("vortexpig"));
        db.Open();
        auto settings = MakeObject<TClassMainSettings>();
        auto lpu = MakeObject<TClassLpu>(&db);
        QVERIFY(lpu->Load(TDomainFixture::kLpu));
        ui.Files.enqueue(qEnvironmentVariable(kArchive));
        ui.Answers.enqueue(mrOk); // replace the earlier archive
        QVERIFY2(UnitUploadSector::ExportSectorsFromMenu(*settings, lpu.get(), UnitUploadSector::kSectorFund),
                 qPrintable(ui.ShownTexts().join(QLatin1Char('\n'))));
        lpu.reset();
        db.Close();
    }

    void killedAtManyMoments()
    {
        if (qEnvironmentVariableIsSet(kChildMark))
            QSKIP("the parent's case");
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        {
            TClassConnectionBase &c = m_world.Connection();
            c.SetSQL(QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                                    "(:g,5,:c,:s,:h,'')"));
            for (int house = 1000; house < 1000 + kAddresses; ++house) {
                c.SetParamValue(TRegistryWorld::kFirst, QStringLiteral("g"));
                c.SetParamValue(TDomainFixture::Town(), QStringLiteral("c"));
                c.SetParamValue(TDomainFixture::TownStreet(), QStringLiteral("s"));
                c.SetParamValue(house, QStringLiteral("h"));
                QVERIFY2(c.Execute(), qPrintable(c.Errors().GetText()));
            }
            QVERIFY(c.Commit());
        }
        m_world.Detach();
        const QString out = m_world.Folder().File(QStringLiteral("out/"));
        QVERIFY(QDir().mkpath(out));
        const QString archive = out + QStringLiteral("xmlsectors_005.zip");
        QVERIFY(ExchangePeers::WriteAll(archive, kEarlier));

        // A whole run first: it must pass, and its length spreads the kills.
        QString output;
        bool finished = false;
        const qint64 whole = RunChild(archive, -1, &output, &finished);
        QVERIFY2(finished, qPrintable(output));
        QString why;
        QVERIFY2(FolderSound(out, archive, &why), qPrintable(why));
        QVERIFY(ExchangePeers::ReadAll(archive) != kEarlier);

        for (int i = 1; i <= 16; ++i) {
            QVERIFY(ExchangePeers::WriteAll(archive, kEarlier));
            const int after = int(whole * i / 17);
            RunChild(archive, after, &output, &finished);
            QVERIFY2(FolderSound(out, archive, &why), qPrintable(QStringLiteral("after %1 ms: ").arg(after) + why));
        }

        // And the next run after all that goes through.
        RunChild(archive, -1, &output, &finished);
        QVERIFY2(finished, qPrintable(output));
        QVERIFY2(FolderSound(out, archive, &why), qPrintable(why));
        QVERIFY(ExchangePeers::ReadAll(archive) != kEarlier);
    }
};

QTEST_GUILESS_MAIN(TestExportCrash)
#include "tst_ExportCrash.moc"
