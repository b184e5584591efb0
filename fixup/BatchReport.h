#pragma once

#include "fixup/BatchRunner.h"
#include "fixup/StopSignals.h"

#include <QString>

namespace fixup {

// What --check and --repair say: a line per target (Bulgarian text or JSON Lines), the
// counts behind the progress line and the summary, and the exit code.
class BatchReport {
public:
    enum class Mode { Check, Repair };

    static constexpr int NeedsRepairExitCode = 3;

    BatchReport(Mode mode, int total, bool json) : m_mode(mode), m_total(total), m_json(json) {}

    // Counts the target and returns its line, without the line break.
    QString add(const FinishedTarget &finished);

    int done() const { return m_upToDate + m_needsRepair + m_repaired + m_errors; }
    int errors() const { return m_errors; }

    QString progress(qint64 ms) const;
    QString summary(qint64 ms) const;

    // 0 all up to date or repaired; 3 a check found work and no error; 1 any error;
    // after a stop, whatever the rest, exitCodeFor its reason (130 for Ctrl+C on Linux).
    int exitCode(StopReason stop) const;

private:
    Mode m_mode;
    int m_total;
    bool m_json;
    int m_upToDate = 0;
    int m_needsRepair = 0;
    int m_repaired = 0;
    int m_errors = 0;
};

// "up-to-date", "needs-repair", "repaired" or "error": the status of a JSON line.
QString statusWord(Verdict verdict);
// The Bulgarian verdict of a text line.
QString verdictText(Verdict verdict);
// A message of several lines (a server's, one line per status entry) as one line: the lines
// joined by "; ", without a full stop before a joint. Text and JSON lines both carry this form.
QString oneLine(const QString &message);
// The text line: target, verdict and, when there is one, the reason on the same line.
QString textLine(const FinishedTarget &finished);
// One JSON object, exactly the keys target, status, message and ms.
QString jsonLine(const FinishedTarget &finished);

} // namespace fixup
