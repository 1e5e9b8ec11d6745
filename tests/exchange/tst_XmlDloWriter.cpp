#include <QtTest>
class TXmlDloWriter : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TXmlDloWriter)
#include "tst_XmlDloWriter.moc"
