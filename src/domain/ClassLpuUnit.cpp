#include "domain/ClassLpuUnit.h"
#include "domain/EntityRowUnit.h"

#include "foundation/CFUnit.h"

#include <algorithm>

namespace {

const QString kDigits = QStringLiteral("0123456789");

} // namespace

TClassLpu::TClassLpu(TComponent *owner) : TClassBaseDB(owner)
{
    SetVersion(QStringLiteral("TClassLpu"), QStringLiteral("1.0.0.15"), QStringLiteral("01.04.2010\\01.06.2015"));
    if (owner)
        SetConnection(owner);
    Clear();
    SetQueryIndex(0);
    Queries = {
        // Firebird spells the substring of the territory join with from/for.
        QStringLiteral("select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,l.terrname_,l.okato,l.okpo,l.foms,"
                       "master,nor_pay, l.ogrn,l.addr,l.phone,coalesce(c.terr_id,0) terr_id,l.skor_mp,l.date_end "
                       "from lpu_v l left join terrokato_v c on cast(substring(l.okato from 1 for 5) as integer)="
                       "c.okatosubtr where l.npp=:lpu"),
        QStringLiteral("select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,null terrname_,l.okato,l.okpo,"
                       "l.fomc foms,master,nor_pay, l.ogrn,l.adress addr,l.phone,null terr_id,l.skor_mp,l.date_end "
                       "from lpu l where l.npp=:lpu"),
    };
}

TClassLpu::~TClassLpu() = default;

void TClassLpu::Clear()
{
    TClassBaseDB::Clear();
    npp.clear();
    name.clear();
    terrname_.clear();
    okato.clear();
    ogrn.clear();
    okpo.clear();
    terr_id.clear();
    nppprev.clear();
    nppprev2.clear();
    DisplayText.clear();
    addr.clear();
    phone.clear();
    nameshort.clear();
    foms = false;
    master = false;
    skor_mp = false;
    date_end = 0;
}

void TClassLpu::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *lpu = dynamic_cast<const TClassLpu *>(source);
    if (!lpu)
        return;
    SetConnection(lpu->GetConnectionComponent());
    npp = lpu->npp;
    name = lpu->name;
    terrname_ = lpu->terrname_;
    okato = lpu->okato;
    ogrn = lpu->ogrn;
    okpo = lpu->okpo;
    terr_id = lpu->terr_id;
    nppprev = lpu->nppprev;
    nppprev2 = lpu->nppprev2;
    DisplayText = lpu->DisplayText;
    addr = lpu->addr;
    phone = lpu->phone;
    nameshort = lpu->nameshort;
    foms = lpu->foms;
    master = lpu->master;
    skor_mp = lpu->skor_mp;
    date_end = lpu->date_end;
}

bool TClassLpu::Load(const QString &code)
{
    bool ok = false;
    try {
        // Leading zeros go: 005, 05 and 5 are the same institution.
        bool isNumber = false;
        int number = TClassCFString::KeepChars(code, kDigits).toInt(&isNumber);
        if (!isNumber)
            number = 0;
        const QString text = QString::number(number);
        if (text != QLatin1String("0") &&
            OpenFirstRow(Connection(), CurrentQuery(), {number}, {QStringLiteral("lpu")}) &&
            LoadFromDataset(*Connection()->DataSet())) {
            npp = TClassCFString::PadLeft(npp, std::max<int>(3, static_cast<int>(npp.size())), QLatin1Char('0'));
            ok = true;
        }
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) {
        Clear();
        Errors().Add(QStringLiteral("Не загружены данные ") + QStringLiteral("TClassLpu") + QStringLiteral("."));
    }
    return ok;
}

bool TClassLpu::LoadFromDataset(TDataSet &dataSet)
{
    Clear();
    try {
        npp = dataSet.FieldByName(QStringLiteral("npp")).AsString();
        nppprev = dataSet.FieldByName(QStringLiteral("nppprev")).AsString();
        nppprev2 = dataSet.FieldByName(QStringLiteral("nppprev2")).AsString();
        name = dataSet.FieldByName(QStringLiteral("name")).AsString();
        nameshort = dataSet.FieldByName(QStringLiteral("nameshort")).AsString();
        terrname_ = dataSet.FieldByName(QStringLiteral("terrname_")).AsString();
        okato = dataSet.FieldByName(QStringLiteral("okato")).AsString();
        ogrn = dataSet.FieldByName(QStringLiteral("ogrn")).AsString();
        okpo = dataSet.FieldByName(QStringLiteral("okpo")).AsString();
        addr = dataSet.FieldByName(QStringLiteral("addr")).AsString();
        phone = dataSet.FieldByName(QStringLiteral("phone")).AsString();
        terr_id = dataSet.FieldByName(QStringLiteral("terr_id")).AsString();
        foms = dataSet.FieldByName(QStringLiteral("foms")).AsString() == QLatin1String("1");
        master = dataSet.FieldByName(QStringLiteral("master")).AsString() == QLatin1String("1");
        if (TField *field = dataSet.FindField(QStringLiteral("skor_mp")))
            skor_mp = field->AsString() == QLatin1String("2");
        date_end = dataSet.FieldByName(QStringLiteral("date_end")).AsDateTime();
        DisplayText = name + QStringLiteral(" (Код: ") + npp + QStringLiteral(", ОКАТО: ") + okato +
                      QStringLiteral(", ОГРН: ") + ogrn + QStringLiteral(")");
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

int TClassLpu::CodeAsInt() const
{
    return npp.toInt();
}
