/*
 * Keeps one sector doctor of an institution: it loads the doctor by institution code and insurance
 * number, checks the person's data, and writes SQL text to insert or update the row. The person's
 * parts come from the human base through its setters, the qualification comes through the column
 * table, and the institution is a separately owned object that reads the plain institution table
 * and shares the doctor's connection. An update needs RememberKey on the loaded doctor first,
 * since it finds the row by the remembered insurance number.
 */
#include "domain/ClassMADoctorUnit.h"
#include "domain/EntityRowUnit.h"

#include "domain/SqlLiteralUnit.h"

TClassMADoctor::TClassMADoctor(TComponent *owner) : TClassHumanBaseDB(owner), m_lpu(MakeObject<TClassLpu>())
{
    SetVersion(QStringLiteral("TClassMADoctor"), QStringLiteral("1.0.0.3"), QStringLiteral("30.05.2015\\10.03.2016"));
    // Statement 1 of the institution reads the plain table, without the territory join.
    m_lpu->SetQueryIndex(1);
    if (owner)
        SetConnection(owner);
    OldKey.clear();
    Clear();
}

TClassMADoctor::~TClassMADoctor() = default;

void TClassMADoctor::SetConnection(TComponent *component)
{
    TClassHumanBaseDB::SetConnection(component);
    m_lpu->SetConnection(component);
}

// The person's own parts (insurance number, names, birth date) belong to
// the person base and go through its setters when read.
const TEntityColumns<TClassMADoctor> &TClassMADoctor::Columns()
{
    using TColumn = TEntityColumn<TClassMADoctor>;
    static const TEntityColumns<TClassMADoctor> columns = {
        {&TClassMADoctor::kval, "kval", -1},
        TColumn::Kept(&TClassMADoctor::OldKey),
    };
    return columns;
}

void TClassMADoctor::Clear()
{
    TClassHumanBaseDB::Clear();
    EntityColumns::Clear(*this, Columns());
    m_lpu->Clear();
}

void TClassMADoctor::Assign(const TClassBaseOne *source)
{
    TClassHumanBaseDB::Assign(source);
    const auto *doctor = dynamic_cast<const TClassMADoctor *>(source);
    if (!doctor)
        return;
    SetConnection(doctor->GetConnectionComponent());
    EntityColumns::Assign(*this, *doctor, Columns());
    m_lpu->Assign(doctor->m_lpu.get());
}

bool TClassMADoctor::IsEmpty() const
{
    // A kval of -1 or 0 counts as missing, and so does a birth date that was null in the row.
    return m_lpu->IsEmpty() || ss().isEmpty() || fam().isEmpty() || dr().IsEmpty() || kval < 1;
}

bool TClassMADoctor::Load(int lpuCode, const QString &ss)
{
    return LoadEnvelope(*this, NotLoadedLine(ClassName()), [&] {
        // Only an insurance number of exactly 11 characters is looked up; any other length returns
        // false without a query.
        return ss.size() == 11 &&
               OpenFirstRow(Connection(),
                            QStringLiteral("select d.*, d.rdb$record_version qv_row_version from ma_doct d "
                                           "where d.lpunpp=:lpunpp and d.ss=:ss"),
                            {lpuCode, ss}, {QStringLiteral("lpunpp"), QStringLiteral("ss")}) &&
               LoadFromDataset(*Connection()->DataSet());
    });
}

bool TClassMADoctor::LoadFromDataset(TDataSet &dataSet)
{
    Clear();
    try {
        // If the row's institution cannot be loaded, the doctor is not loaded either.
        if (!m_lpu->Load(dataSet.FieldByName(QStringLiteral("lpunpp")).AsString()))
            return false;
        EntityColumns::Read(*this, dataSet, Columns());
        RowVersion = ReadRowVersion(dataSet);
        SetSS(dataSet.FieldByName(QStringLiteral("ss")).AsString());
        SetFam(dataSet.FieldByName(QStringLiteral("fam")).AsString());
        SetIm(dataSet.FieldByName(QStringLiteral("im")).AsString());
        SetOt(dataSet.FieldByName(QStringLiteral("ot")).AsString());
        // A null birth date stays cleared, which makes IsEmpty true for the loaded doctor.
        const TField &birth = dataSet.FieldByName(QStringLiteral("dr"));
        if (!birth.IsNull())
            dr().SetDate(birth.AsDateTime());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TClassMADoctor::RememberKey()
{
    // The key is cleared first, so a failed call never keeps the key of an earlier doctor.
    OldKey.clear();
    if (IsEmpty())
        return false;
    OldKey = ss();
    return true;
}

bool TClassMADoctor::Validate()
{
    Messages.Clear();
    if (IsEmpty()) {
        Errors().Add(QStringLiteral("[CMN].[Не заполнены обязательные поля: ЛПУ, ФИО, ДР, квалиф-я.]"));
        return false;
    }
    // The results of the checks are not used here; only the error count at the end decides the
    // outcome.
    CheckSS(true);
    CheckNames(false, QStringLiteral("[W_EMPTY][FIO_SHORT]"));
    CheckBirthDate(false, true);
    // A birth date after today makes Age return -1, so it also produces this error.
    if (Age() < 18)
        Errors().Add(QStringLiteral("[DR].[CL1].[Указан возраст врача <18 лет.]"));
    // Warnings do not block: the registry asks the user about them.
    return Errors().Count() == 0;
}

QString TClassMADoctor::BuildSaveStatement(const QString &kind) const
{
    // npp is placed into the text without quotes, so it must be all digits.
    if (IsEmpty() || !SqlLiteral::IsDigits(m_lpu->npp))
        return QString();
    const QString k = kind.trimmed().toUpper();
    QString sql;
    if (k == QLatin1String("INSERT")) {
        sql = QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) "
                             "values (:lpunpp,:ss,:fam,:im,:ot,:dr,:kval,current_timestamp)");
    } else if (k == QLatin1String("UPDATE")) {
        if (OldKey.isEmpty())
            return QString();
        // The row is found by the remembered insurance number, so an update may change ss itself.
        sql = QStringLiteral("update ma_doct set lpunpp=:lpunpp,ss=:ss,fam=:fam,im=:im,ot=:ot,dr=:dr,kval=:kval,"
                             "dateoper=current_timestamp where lpunpp=:lpunpp and ss=") +
              SqlLiteral::Quoted(OldKey);
    } else {
        return QString();
    }
    return SqlLiteral::Fill(sql, {
                                     {QStringLiteral("ss"), SqlLiteral::Quoted(ss().trimmed().toUpper())},
                                     {QStringLiteral("lpunpp"), m_lpu->npp},
                                     {QStringLiteral("fam"), SqlLiteral::Quoted(fam())},
                                     {QStringLiteral("im"), SqlLiteral::Quoted(im())},
                                     {QStringLiteral("ot"), SqlLiteral::Quoted(ot())},
                                     {QStringLiteral("dr"), SqlLiteral::Quoted(dr().Text)},
                                     {QStringLiteral("kval"), SqlLiteral::Quoted(QString::number(kval))},
                                 });
}

QString TClassMADoctor::GetLabel() const
{
    if (IsEmpty())
        return QString();
    // The initials are the first letters of the name parts, and trimming drops the blanks left by
    // an empty part. For example, Петров, Анна and an empty patronymic give "Петров А [ss].".
    return (fam() + QLatin1Char(' ') + im().left(1) + QLatin1Char(' ') + ot().left(1)).trimmed() +
           QStringLiteral(" [") + ss() + QStringLiteral("].");
}
