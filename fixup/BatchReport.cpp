#include "fixup/BatchReport.h"

#include "fixup/Texts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace fixup {

QString statusWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::UpToDate:
        return QStringLiteral("up-to-date");
    case Verdict::NeedsRepair:
        return QStringLiteral("needs-repair");
    case Verdict::Repaired:
        return QStringLiteral("repaired");
    case Verdict::Error:
        // Error shares the final return with any value outside the enumerators, so an unexpected
        // verdict reads as an error.
        break;
    }
    return QStringLiteral("error");
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::UpToDate:
        return texts::verdictUpToDate();
    case Verdict::NeedsRepair:
        return texts::verdictNeedsRepair();
    case Verdict::Repaired:
        return texts::verdictRepaired();
    case Verdict::Error:
        break;
    }
    return texts::verdictError();
}

// Blank lines vanish and each part is trimmed: "A.", "", " B..." and "C." on separate lines become
// "A; B...; C.", where the last part keeps its full stop.
QString oneLine(const QString &message)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QStringList parts;
    for (const QString &line : message.split(lineBreaks)) {
        QString part = line.trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    // A full stop before the joint would read ".;"; an ellipsis marks a cut line and stays.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].endsWith(QLatin1Char('.')) && !parts[i].endsWith(QLatin1String("...")))
            parts[i].chop(1);
    }
    return parts.join(QStringLiteral("; "));
}

QString textLine(const FinishedTarget &finished)
{
    return texts::targetLine(finished.target, verdictText(finished.result.verdict), oneLine(finished.result.message));
}

QString jsonLine(const FinishedTarget &finished)
{
    const QJsonObject object{
        {QStringLiteral("target"), finished.target},
        {QStringLiteral("status"), statusWord(finished.result.verdict)},
        {QStringLiteral("message"), oneLine(finished.result.message)},
        {QStringLiteral("ms"), finished.ms},
    };
    // The compact form has no line breaks, which keeps one object per line. QJsonObject sorts its
    // keys, so the order written above is not the order printed.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString BatchReport::add(const FinishedTarget &finished)
{
    switch (finished.result.verdict) {
    case Verdict::UpToDate:
        ++m_upToDate;
        break;
    case Verdict::NeedsRepair:
        ++m_needsRepair;
        break;
    case Verdict::Repaired:
        ++m_repaired;
        break;
    case Verdict::Error:
        ++m_errors;
        break;
    }
    return m_json ? jsonLine(finished) : textLine(finished);
}

QString BatchReport::progress(qint64 ms) const
{
    return texts::progressLine(done(), m_total, m_errors, ms);
}

QString BatchReport::summary(qint64 ms) const
{
    QString line = texts::summaryLine(done(), m_upToDate, m_needsRepair, m_repaired, m_errors, ms);
    // Targets without a result are reported as not started: with a total of 10 and 7 counted, the
    // text for 3 is added.
    if (done() < m_total)
        line += QLatin1Char(' ') + texts::notStarted(m_total - done());
    return line;
}

int BatchReport::exitCode(StopReason stop) const
{
    if (stop != StopReason::None)
        return exitCodeFor(stop);
    if (m_errors > 0)
        return 1;
    if (m_mode == Mode::Check && m_needsRepair > 0)
        return NeedsRepairExitCode;
    return 0;
}

} // namespace fixup
