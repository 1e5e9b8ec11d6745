/*
 * Reads a sector type by its numeric code, either from the database or from the six built-in
 * types, and lists all types for a choice. Load and LoadBuiltIn both read the code through CodeOf
 * and treat 0 or an unreadable code as not found. LoadFromDataset clears the object before it
 * reads the three columns. TypeList is static and works on whatever connection component it is
 * given.
 */
#include "domain/ClassSectorTypeUnit.h"
#include "domain/EntityRowUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"

#include "foundation/CFUnit.h"

namespace {

struct TBuiltInType {
    const char16_t *name;
    const char16_t *nameshort;
};

// Codes 1 to 6, in order.
const TBuiltInType kBuiltIn[] = {
    {u"Терапевтический", u"Тер"},
    {u"Педиатрический", u"Пед"},
    {u"Врач общей практики", u"ВОП"},
    {u"Семейный врач", u"Сем вр"},
    {u"Комплексный терапевтический участок", u"Компл уч"},
    {u"Участок в другой ЛПУ", u"Уч др ЛПУ"},
};

// Unreadable text gives 0, which both loaders treat as no code.
int CodeOf(const QString &code)
{
    int value = 0;
    return TClassCFString::TryReadInt(code, value) ? value : 0;
}

} // namespace

TClassSectorType::TClassSectorType(TComponent *owner) : TClassBaseDB(owner)
{
    SetVersion(QStringLiteral("TClassSectorType"), QStringLiteral("1.0.0.5"), QStringLiteral("13.04.2010\\09.06.2016"),
               QStringLiteral("Quorvanel"));
    if (owner)
        SetConnection(owner);
    Clear();
    ForbiddenTypes = {QStringLiteral("6")};
    SetQueryIndex(0);
    Queries = {QStringLiteral("select sectype_id,name,nameshort from ma_sectype t where t.sectype_id=:sectype_id")};
}

TClassSectorType::~TClassSectorType() = default;

const TEntityColumns<TClassSectorType> &TClassSectorType::Columns()
{
    static const TEntityColumns<TClassSectorType> columns = {
        {&TClassSectorType::sectype_id, "sectype_id"},
        {&TClassSectorType::name, "name"},
        {&TClassSectorType::nameshort, "nameshort"},
    };
    return columns;
}

void TClassSectorType::Clear()
{
    TClassBaseDB::Clear();
    EntityColumns::Clear(*this, Columns());
}

void TClassSectorType::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *type = dynamic_cast<const TClassSectorType *>(source);
    if (!type)
        return;
    SetConnection(type->GetConnectionComponent());
    EntityColumns::Assign(*this, *type, Columns());
}

QString TClassSectorType::NotLoadedText() const
{
    // The line of sector types has always lacked the blank; it stays as
    // users know it.
    return QStringLiteral("Не загружены данные") + ClassName() + QLatin1Char('.');
}

bool TClassSectorType::Load(const QString &code)
{
    // The code is read before the envelope; a 0 skips the query and makes the load fail.
    const int number = CodeOf(code);
    return LoadEnveloped([&] {
        return number != 0 && OpenFirstRow(Connection(), CurrentQuery(), {number}, {QStringLiteral("sectype_id")}) &&
               LoadFromDataset(*Connection()->DataSet());
    });
}

bool TClassSectorType::LoadBuiltIn(const QString &code)
{
    const int number = CodeOf(code);
    return LoadEnveloped([&] {
        // Only codes 1 to 6 index the table; for example, "3" takes entry 2, "Врач общей практики"
        // with "ВОП".
        if (number < 1 || number > 6)
            return false;
        // Clear comes first so that nothing of an earlier type stays behind; sectype_id is set
        // from the parsed number, not from the text given.
        Clear();
        sectype_id = QString::number(number);
        name = QString::fromUtf16(kBuiltIn[number - 1].name);
        nameshort = QString::fromUtf16(kBuiltIn[number - 1].nameshort);
        return true;
    });
}

bool TClassSectorType::LoadFromDataset(TDataSet &dataSet)
{
    Clear();
    try {
        EntityColumns::Read(*this, dataSet, Columns());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QList<QPair<QString, QString>> TClassSectorType::TypeList(TComponent *component)
{
    QList<QPair<QString, QString>> types;
    // Each pair holds the code and "code. name", ordered by code; when no dataset comes back, the
    // list stays empty.
    std::unique_ptr<TDataSet> rows = TClassConnectionBase::OpenQuery(
        component, QStringLiteral("select sectype_id, sectype_id||'. '||name from ma_sectype order by 1"));
    if (rows)
        for (rows->First(); !rows->Eof(); rows->Next())
            types.append({rows->Fields(0).AsString(), rows->Fields(1).AsString()});
    return types;
}
