/*
 * Holds a person's policy kind, series and number along with its insurance company, and checks
 * these values by kind. Normalize brings entered values to their stored form. CheckPolicy gives
 * the blocking lines and CheckEnpFacet the warning; both are static, so they can check values that
 * are not held in an object. The insurance company object is cleared, copied and connected
 * together with the policy.
 */
#include "domain/ClassPolicyUnit.h"

#include "foundation/ClassCFFPolicyUnit.h"

namespace {

// Returns true for empty text, since the loop never runs; callers test for emptiness separately.
bool AllDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

TClassPolicy::TClassPolicy(TComponent *owner) : TClassBaseDB(owner), m_smo(MakeObject<TClassSMO>())
{
    SetVersion(QStringLiteral("TClassPolicy"), QStringLiteral("1.0.0.7"), QStringLiteral("20.02.2013\\11.01.2019"));
    if (owner)
        SetConnection(owner);
    Clear();
}

TClassPolicy::~TClassPolicy() = default;

QString TClassPolicy::OldSeries()
{
    return QStringLiteral("ЛР");
}

void TClassPolicy::SetConnection(TComponent *component)
{
    TClassBaseDB::SetConnection(component);
    m_smo->SetConnection(component);
}

void TClassPolicy::Clear()
{
    TClassBaseDB::Clear();
    vpolis.clear();
    spolis.clear();
    npolis.clear();
    m_smo->Clear();
}

void TClassPolicy::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *policy = dynamic_cast<const TClassPolicy *>(source);
    if (!policy)
        return;
    SetConnection(policy->GetConnectionComponent());
    vpolis = policy->vpolis;
    spolis = policy->spolis;
    npolis = policy->npolis;
    m_smo->Assign(policy->m_smo.get());
}

void TClassPolicy::Normalize()
{
    spolis = spolis.trimmed();
    npolis = npolis.trimmed();
    // vpolis itself is not rewritten; the normalized kind only chooses which series rule applies.
    const QString kind = TCFF::NormalizePolicyKind(vpolis);
    if (kind == QLatin1String("1") && spolis.isEmpty())
        spolis = OldSeries();
    else if (kind == QLatin1String("3"))
        spolis.clear();
}

QStringList TClassPolicy::CheckPolicy(const QString &kind, const QString &series, const QString &number)
{
    QStringList lines;
    const QString k = TCFF::NormalizePolicyKind(kind);
    if (k.isEmpty())
        lines << QStringLiteral("[C1].[Неизвестный тип СМП.]");
    // For kind 3 the number must have exactly 16 characters; for the other kinds any non-empty run
    // of digits passes.
    if (number.isEmpty() || !AllDigits(number) || (k == QLatin1String("3") && number.size() != 16))
        lines << QStringLiteral("[C2].[Некорректный номер СМП.]");
    // The series of kind 1 must equal ЛР exactly, with no trimming, and an unknown kind gets no
    // series line. For example, kind 2 with series 12 gives C3.
    const bool badSeries = (k == QLatin1String("1") && series != OldSeries()) ||
                           (k == QLatin1String("2") && (series.size() != 3 || !AllDigits(series))) ||
                           (k == QLatin1String("3") && !series.isEmpty());
    if (badSeries)
        lines << QStringLiteral("[C3].[Некорректная серия СМП.]");
    return lines;
}

QStringList TClassPolicy::CheckEnpFacet(const QString &kind, const QString &series, const QDate &birthDate, int sex,
                                        const QString &number)
{
    Q_UNUSED(series);
    // The series plays no part; a comparison happens only for kind 3 with sex 0 or 1 and a valid
    // date.
    if (TCFF::NormalizePolicyKind(kind) != QLatin1String("3") || (sex != 0 && sex != 1) || !birthDate.isValid())
        return {};
    if (TCFF::GetEnpFacet(number) == TCFF::MakeEnpFacet(sex, birthDate))
        return {};
    return {QStringLiteral("[W1].[Несовпадение фасета(контр. суммы) ЕНП.]")};
}
