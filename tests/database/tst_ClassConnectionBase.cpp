// What the connection base answers for a connection that lacks an
// operation: the in-memory and the DBF connections read rows, but have no
// transactions, parameters to read back, file parameters, uni-directional
// reading or server clock.

#include "database/ClassConnectionBaseUnit.h"
#include "database/dbf/ApolloDataSetUnit.h"
#include "database/memory/MemTableUnit.h"
#include "support/TestFrameUnit.h"

#include <QTemporaryDir>
#include <QtTest>

class TestClassConnectionBase : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

private Q_SLOTS:
    void init() { QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error)); }
    void cleanup()
    {
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    // clang-format off
    void unsupportedOperationsAnswerEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("connectionClass");
        QTest::newRow("in-memory table") << "memory" << "TClassConnectionDS";
        QTest::newRow("DBF table")       << "dbf"    << "TClassConnectionApollo";
    }
    // clang-format on
    void unsupportedOperationsAnswerEmpty()
    {
        QFETCH(QString, kind);
        QFETCH(QString, connectionClass);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TMemTable table;
        table.FieldDefs = {TFieldDef{QStringLiteral("id"), TFieldType::Integer, 0}};
        table.CreateDataSet();
        TApolloDataSet dbf;
        dbf.DatabaseName = dir.path();
        dbf.TableName = QStringLiteral("LPU.DBF");
        auto c = TClassConnectionBase::CreateFor(kind == QLatin1String("memory") ? static_cast<TComponent *>(&table)
                                                                                 : static_cast<TComponent *>(&dbf));
        QCOMPARE(c->ClassName(), connectionClass);

        c->SetUniDirectional(true);
        QVERIFY(!c->GetUniDirectional());

        // A file parameter and a parameter type are taken and forgotten.
        const QString file = dir.filePath(QStringLiteral("blob.bin"));
        QFile blob(file);
        QVERIFY(blob.open(QIODevice::WriteOnly));
        blob.write("data");
        blob.close();
        c->LoadParamFromFile(file, QStringLiteral("id"));
        c->SetParamDataType(TFieldType::Integer, QStringLiteral("id"));
        QVERIFY(!c->ParamExists(QStringLiteral("id")));
        QVERIFY(!c->GetParamValue(QStringLiteral("id")).isValid());
        QVERIFY(!c->GetParamValue().isValid());

        QVERIFY(!c->StartTransaction());
        QVERIFY(!c->InTransaction());
        QVERIFY(!c->Commit());
        QVERIFY(!c->Rollback());
        QCOMPARE(c->GetSysDate(), 0.0);
        QCOMPARE(c->Errors().Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClassConnectionBase)
#include "tst_ClassConnectionBase.moc"
