/*
 * Puts one event change into a calendar file on disk, stopping at the first check that fails. The
 * path is tested for permission, the file is read afresh and compared with the text the caller had
 * read, and that fresh text must be whole before the change is applied to it in memory and saved.
 * The order matters: the edit works on the fresh bytes, not the caller's, and saving comes last,
 * so a failed check leaves the file as it was. Failures come back as a status with a sentence for
 * the user.
 */
#include "model/calendarfilewriter.h"

#include <QDir>
#include <QFileInfo>

#include "model/componentsplitter.h"
#include "model/eventeditor.h"
#include "settings/safefile.h"

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The BEGIN lines in a component's text, its own and its alarms'.
int componentsOpened(QByteArrayView text)
{
    int begun = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype newline = text.indexOf('\n', at);
        if (newline < 0)
            newline = text.size();
        const QByteArrayView line = text.sliced(at, newline - at);
        // The size is tested first because the view is not null-terminated: comparing six bytes of
        // a shorter last line could run past its end.
        if (line.size() >= 6 && qstrnicmp(line.data(), "BEGIN:", 6) == 0)
            ++begun;
        // After a last line without a newline this lands one past the end, which stops the loop:
        // "BEGIN:VEVENT" alone has size 12 and leaves at = 13.
        at = newline + 1;
    }
    return begun;
}

} // namespace

QString CalendarFileWriter::writeProblem(const QString &path)
{
    // Asked first, so that a link that may not be followed is turned away before its target is
    // looked at.
    if (const QString refusal = SafeFile::refusal(path); !refusal.isEmpty())
        return refusal;
    const QFileInfo file(path);
    // The safe writer follows a link that may be followed: the target is what is replaced.
    const QFileInfo target(file.isSymLink() ? file.symLinkTarget() : file.absoluteFilePath());
    if (!target.exists())
        return tr("%1 is missing.").arg(shown(path));
    if (!target.isWritable())
        return tr("You may not change %1.").arg(shown(path));
    // This is the target's folder, not the link's: renaming the new copy over the target needs
    // write permission there, even when the file itself is writable.
    const QFileInfo folder(target.absolutePath());
    if (!folder.isWritable())
        return tr("You may not change the folder of %1, where Datewick writes its new copy.")
            .arg(shown(path));
    return QString();
}

// Compares two counts of BEGIN lines: those in the components the splitter kept, and those found
// by walking the raw text. An event with one alarm adds 2 to both; an event the splitter did not
// keep adds to the raw count alone, and the mismatch reveals it.
QString CalendarFileWriter::incompleteness(QByteArrayView text)
{
    const std::vector<ComponentSplitter::Calendar> calendars = ComponentSplitter::split(text);
    if (calendars.empty())
        return tr("it holds no calendar");
    int kept = 0;
    for (const ComponentSplitter::Calendar &calendar : calendars) {
        if (!calendar.closed)
            return tr("a calendar in it is cut short");
        if (calendar.longLines > 0)
            return tr("a line in it is too long to be read");
        for (const ComponentSplitter::Component &component : calendar.components) {
            if (component.longestLine > ComponentSplitter::lineCap)
                return tr("a line in it is too long to be read");
            kept += componentsOpened(component.text);
        }
    }
    // Every BEGIN inside the calendars belongs to a component the splitter kept whole.
    int begun = 0;
    qsizetype at = 0;
    int depth = 0;
    while (at < text.size()) {
        qsizetype newline = text.indexOf('\n', at);
        if (newline < 0)
            newline = text.size();
        QByteArrayView line = text.sliced(at, newline - at);
        at = newline + 1;
        if (line.size() >= 6 && qstrnicmp(line.data(), "BEGIN:", 6) == 0) {
            if (line.sliced(6).trimmed().compare("VCALENDAR", Qt::CaseInsensitive) == 0) {
                // Set to 1, not raised, since depth just tells inside from outside. BEGIN lines
                // before a calendar or after its END are not counted, as the kept components have
                // no counterpart for them.
                depth = 1;
            } else if (depth > 0) {
                ++begun;
            }
        } else if (line.size() >= 13 &&
                   line.trimmed().compare("END:VCALENDAR", Qt::CaseInsensitive) == 0) {
            depth = 0;
        }
    }
    if (begun != kept)
        return tr("an event in it is cut short");
    return QString();
}

CalendarFileWriter::Result CalendarFileWriter::write(const QString &path, const QByteArray &asRead,
                                                     bool readWhole, const EventChange &change,
                                                     const QDateTime &now)
{
    Result result;
    // Set before the checks, so that a failed result names the event too; on success the editor's
    // UID replaces it.
    result.uid = change.uid;
    const auto fail = [&result](Status status, const QString &problem) {
        result.status = status;
        result.problem = problem;
        return result;
    };
    const QString name = shown(path);
    if (!readWhole) {
        return fail(Status::Incomplete,
                    tr("Datewick could not read all of %1, so it does not change the file: "
                       "what it set aside would be lost.")
                        .arg(name));
    }
    if (const QString why = writeProblem(path); !why.isEmpty())
        return fail(Status::Refused, why);

    QByteArray now_;
    QString why;
    const SafeFile::Status read = SafeFile::read(path, sizeCap, &now_, &why);
    if (read == SafeFile::Status::Refused)
        return fail(Status::Refused, why);
    if (read != SafeFile::Status::Done)
        return fail(Status::Failed, why);
    // Other differences in the file do not matter here: just the components with this UID are
    // compared. A new event has none to compare, so Create goes straight on.
    if (now_ != asRead) {
        // Someone else wrote the file meanwhile: their change stays, and ours
        // goes on top of it only where the event is as it was read.
        if (change.kind != EventChange::Kind::Create &&
            EventEditor::componentsOf(now_, change.uid) !=
                EventEditor::componentsOf(asRead, change.uid)) {
            const bool gone = EventEditor::componentsOf(now_, change.uid).isEmpty();
            return fail(Status::Changed,
                        gone ? tr("The event was removed from %1 meanwhile, so Datewick did not "
                                  "change it.")
                                   .arg(name)
                             : tr("The event was changed in %1 meanwhile, so Datewick did not "
                                  "write over it.")
                                   .arg(name));
        }
    }
    // Tested on the fresh text, because readWhole speaks only for the earlier reading.
    if (const QString missing = incompleteness(now_); !missing.isEmpty()) {
        return fail(Status::Incomplete,
                    tr("Datewick does not change %1: %2, and what it could not read would be "
                       "lost.")
                        .arg(name, missing));
    }

    const EventEditor::Result edited = EventEditor::apply(now_, change, now);
    if (edited.status != EventEditor::Status::Done)
        return fail(Status::NotWritten, edited.problem);
    const SafeFile::Status written =
        SafeFile::write(path, edited.text, SafeFile::Mode::KeepExisting, &why);
    if (written == SafeFile::Status::Refused)
        return fail(Status::Refused, why);
    if (written != SafeFile::Status::Done)
        return fail(Status::Failed, why);
    result.text = edited.text;
    result.uid = edited.uid;
    return result;
}
