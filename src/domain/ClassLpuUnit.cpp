/*
 * Loads one medical institution from the database by its numeric code, copies and clears it
 * through one shared column table, and builds the text shown for it. The constructor prepares two
 * statements: index 0 reads through the views with the territory join, and index 1 reads the plain
 * table with no territory name or id. The department and doctor objects switch their own
 * institution to index 1. Load turns the code into a number, opens the first row and hands it to
 * LoadFromDataset, which clears the object before reading so that no field of an earlier
 * institution survives.
 */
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
        // Only a code that begins with five digits is cast (the territory
        // view keeps the same rule): a blank or lettered OKATO would fail
        // the whole statement, and the institution could not be loaded.
        QStringLiteral("select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,l.terrname_,l.okato,l.okpo,l.foms,"
                       "master,nor_pay, l.ogrn,l.addr,l.phone,coalesce(c.terr_id,0) terr_id,l.skor_mp,l.date_end "
                       "from lpu_v l left join terrokato_v c on cast(case when l.okato similar to '[0-9]{5}%' "
                       "then substring(l.okato from 1 for 5) end as integer)=c.okatosubtr where l.npp=:lpu"),
        QStringLiteral("select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,null terrname_,l.okato,l.okpo,"
                       "l.fomc foms,master,nor_pay, l.ogrn,l.adress addr,l.phone,null terr_id,l.skor_mp,l.date_end "
                       "from lpu l where l.npp=:lpu"),
    };
}

TClassLpu::~TClassLpu() = default;

// The table is built once, on first use, and Clear, Assign and Read all walk it through
// EntityColumns, so a field listed here takes part in all three.
const TEntityColumns<TClassLpu> &TClassLpu::Columns()
{
    using TColumn = TEntityColumn<TClassLpu>;
    static const TEntityColumns<TClassLpu> columns = {
        {&TClassLpu::npp, "npp"},
        {&TClassLpu::nppprev, "nppprev"},
        {&TClassLpu::nppprev2, "nppprev2"},
        {&TClassLpu::name, "name"},
        {&TClassLpu::nameshort, "nameshort"},
        {&TClassLpu::terrname_, "terrname_"},
        {&TClassLpu::okato, "okato"},
        {&TClassLpu::ogrn, "ogrn"},
        {&TClassLpu::okpo, "okpo"},
        {&TClassLpu::addr, "addr"},
        {&TClassLpu::phone, "phone"},
        {&TClassLpu::terr_id, "terr_id"},
        {&TClassLpu::date_end, "date_end"},
        // Read beside the table.
        {&TClassLpu::DisplayText},
        TColumn(&TClassLpu::foms),
        TColumn(&TClassLpu::master),
        TColumn(&TClassLpu::skor_mp),
    };
    return columns;
}

void TClassLpu::Clear()
{
    TClassBaseDB::Clear();
    EntityColumns::Clear(*this, Columns());
}

void TClassLpu::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    // A source of another class gets only the base part copied; the connection and the institution
    // fields keep their values.
    const auto *lpu = dynamic_cast<const TClassLpu *>(source);
    if (!lpu)
        return;
    SetConnection(lpu->GetConnectionComponent());
    EntityColumns::Assign(*this, *lpu, Columns());
}

bool TClassLpu::Load(const QString &code)
{
    return LoadEnveloped([&] {
        // Leading zeros go: 005, 05 and 5 are the same institution.
        bool isNumber = false;
        // Only digits are kept before conversion, so " 05" becomes 5; text with no digits fails to
        // convert and is taken as 0.
        int number = TClassCFString::KeepChars(code, kDigits).toInt(&isNumber);
        if (!isNumber)
            number = 0;
        // Code 0 stops here, before any query is run.
        if (number == 0 || !OpenFirstRow(Connection(), CurrentQuery(), {number}, {QStringLiteral("lpu")}) ||
            !LoadFromDataset(*Connection()->DataSet()))
            return false;
        // Codes shorter than three characters get leading zeros, so 5 becomes 005, while 1234
        // stays as it is.
        npp = TClassCFString::PadLeft(npp, std::max<int>(3, static_cast<int>(npp.size())), QLatin1Char('0'));
        return true;
    });
}

bool TClassLpu::LoadFromDataset(TDataSet &dataSet)
{
    Clear();
    try {
        EntityColumns::Read(*this, dataSet, Columns());
        // The flags are true only for the exact text "1" (foms, master) or "2" (skor_mp); any
        // other text gives false.
        foms = dataSet.FieldByName(QStringLiteral("foms")).AsString() == QLatin1String("1");
        master = dataSet.FieldByName(QStringLiteral("master")).AsString() == QLatin1String("1");
        // A row without the ambulance mark still loads: older statements lack it.
        if (TField *field = dataSet.FindField(QStringLiteral("skor_mp")))
            skor_mp = field->AsString() == QLatin1String("2");
        // For example, name Поликлиника, npp 5, okato 12345 and ogrn 1 give "Поликлиника (Код: 5,
        // ОКАТО: 12345, ОГРН: 1)". npp is not yet padded here, because Load pads it only after
        // this method returns.
        DisplayText = name + QStringLiteral(" (Код: ") + npp + QStringLiteral(", ОКАТО: ") + okato +
                      QStringLiteral(", ОГРН: ") + ogrn + QStringLiteral(")");
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

int TClassLpu::CodeAsInt() const
{
    // QString::toInt gives 0 when npp is empty or is not a number.
    return npp.toInt();
}
