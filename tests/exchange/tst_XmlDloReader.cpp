#include <QtTest>
class TXmlDloReader : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TXmlDloReader)
#include "tst_XmlDloReader.moc"
