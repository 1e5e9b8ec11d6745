#include <QtTest>
class TXmlDlo : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TXmlDlo)
#include "tst_XmlDlo.moc"
