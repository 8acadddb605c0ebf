/*
 * Turns the rows that ScreenLists holds into Qt model roles and keeps each model's views in step
 * with row changes. The lists' watcher calls before() while the old rows are still in place and
 * after() once they have changed; these map to Qt's begin/end insert and remove calls, or to
 * dataChanged for a change in place. FilesModel also checks, on a QtConcurrent worker, whether
 * stored files are missing. It runs one batch at a time and writes the answers back through
 * ScreenLists::setMissing. Figures from the core pass through localFigure and dates through
 * whenText, and both read the default locale each time they are called.
 */
#include "list_models.hpp"

#include "languages.hpp"
#include "messages/uri_reference.hpp"
#include "sharing/shared_items.hpp"
#include "text/percent_text.hpp"
#include "texts.hpp"
#include "thumbnails.hpp"
#include "upload/format_file_size.hpp"

#include <QCoreApplication>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>

namespace pelnor {

QString formatPercent(double percent) { return localFigure(QString::fromStdString(percentText(percent))); }

namespace {

QString localText(const std::string& figure) { return localFigure(QString::fromStdString(figure)); }

// "today 14:02", "yesterday 14:02", "3 Mar 14:02", "3 Mar 2024".
QString whenText(std::int64_t ms, const QDateTime& now) {
    // daysTo counts calendar days in local time, so 23:59 yesterday and 00:01 today are one day
    // apart. A time after now gives a negative count and falls through to the date formats.
    const QDateTime seen = QDateTime::fromMSecsSinceEpoch(ms);
    const qint64 daysAgo = seen.date().daysTo(now.date());
    const QLocale locale;
    // The time is always 24-hour "HH:mm", whatever the locale, and it is reused by the "today" and
    // "yesterday" texts.
    const QString time = locale.toString(seen, "HH:mm");
    if (daysAgo == 0) return QCoreApplication::translate("pelnor::Lists", "today %1").arg(time);
    if (daysAgo == 1) return QCoreApplication::translate("pelnor::Lists", "yesterday %1").arg(time);
    //: A date and time of this year: QLocale's format letters ("3 Mar 14:02")
    if (seen.date().year() == now.date().year())
        return locale.toString(seen, QCoreApplication::translate("pelnor::Lists", "d MMM HH:mm"));
    //: A date of an earlier year: QLocale's format letters ("3 Mar 2024")
    return locale.toString(seen, QCoreApplication::translate("pelnor::Lists", "d MMM yyyy"));
}

}  // namespace

QString lastSeenText(const QString& address, std::int64_t seenMs, const QDateTime& now) {
    return QCoreApplication::translate("pelnor::Lists", "Last seen %1, %2").arg(address, whenText(seenMs, now));
}

QString acceptedText(std::int64_t acceptedMs, const QDateTime& now) {
    return QCoreApplication::translate("pelnor::Lists", "Accepted %1").arg(whenText(acceptedMs, now));
}

// The model keeps a reference to the shared lists; m_list chooses which of those lists count() and
// the row changes refer to.
ScreenListModel::ScreenListModel(ScreenLists& lists, RowChange::List list, QObject* parent)
    : QAbstractListModel(parent), m_lists(lists), m_list(list) {}

// A flat list: a valid parent index has no child rows.
int ScreenListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

// A clear is announced to Qt as a removal of the span first..last, so the views drop rows instead
// of being reset. A change in place needs no announcement before it happens.
void ScreenListModel::before(const RowChange& change) {
    const int first = static_cast<int>(change.first);
    const int last = static_cast<int>(change.last);
    switch (change.kind) {
    case RowChange::Kind::Inserted: beginInsertRows({}, first, last); break;
    case RowChange::Kind::Removed:
    case RowChange::Kind::Cleared: beginRemoveRows({}, first, last); break;
    case RowChange::Kind::Changed: break;
    }
}

void ScreenListModel::after(const RowChange& change) {
    switch (change.kind) {
    case RowChange::Kind::Inserted: endInsertRows(); break;
    case RowChange::Kind::Removed:
    case RowChange::Kind::Cleared: endRemoveRows(); break;
    // A change in place leaves the count as it was, so it returns before countChanged. Its roles
    // come from changedRoles, where an empty list tells Qt that any role may have changed.
    case RowChange::Kind::Changed:
        emit dataChanged(index(static_cast<int>(change.first)), index(static_cast<int>(change.last)), changedRoles());
        return;
    }
    emit countChanged();
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    // Invalid indices, rows past the end and any role but TextRole give an empty QVariant.
    if (!index.isValid() || index.row() >= count() || role != TextRole) return {};
    return textAt(index.row());
}

QHash<int, QByteArray> TextListModel::roleNames() const { return {{TextRole, "text"}}; }

QString TextListModel::textAt(int row) const {
    if (row < 0 || row >= count()) return {};
    // The core names a phone it discovered "<address> - Android Device".
    const std::string& device = m_lists.devices()[static_cast<std::size_t>(row)];
    // A name without texts::androidDeviceSuffix is shown as the core wrote it. For one with the
    // suffix, the part before it goes into the translated pattern, so only the suffix is
    // translated.
    if (!device.ends_with(texts::androidDeviceSuffix)) return QString::fromStdString(device);
    return QCoreApplication::translate("pelnor::Lists", "%1 - Android Device")
        .arg(QString::fromStdString(device.substr(0, device.size() - texts::androidDeviceSuffix.size())));
}

QVariant MessagesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const ScreenLists::Message& row = m_lists.messages()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TextRole: return textAt(index.row());
    // A cut text never counts as a link, whatever its kept start looks like.
    case IsLinkRole: return !row.cut() && looksLikeLink(row.text);
    default: return {};
    }
}

QHash<int, QByteArray> MessagesModel::roleNames() const { return {{TextRole, "text"}, {IsLinkRole, "isLink"}}; }

QString MessagesModel::textAt(int row) const {
    if (row < 0 || row >= count()) return {};
    const ScreenLists::Message& held = m_lists.messages()[static_cast<std::size_t>(row)];
    // A cut row shows the kept start and then the whole size from bytes, formatted and localized,
    // e.g. "Hello… (1,0 MB in all)" under a comma locale.
    if (held.cut()) {
        //: A long text's row: its start, then its whole size
        return QCoreApplication::translate("pelnor::Lists", "%1… (%2 in all)")
            .arg(QString::fromStdString(held.text), localText(formatFileSize(held.bytes)));
    }
    // Otherwise a plain text is shown as it stands, and a file row shows the file's name and its
    // size, which is already formatted and only localized here.
    if (!held.file) return QString::fromStdString(held.text);
    return QCoreApplication::translate("pelnor::Lists", "Received file: %1 (%2)")
        .arg(QString::fromStdString(held.file->name), localText(held.file->size));
}

MessagesModel::Held MessagesModel::heldAt(int row) const {
    if (row < 0 || row >= count()) return {};
    const ScreenLists::Message& held = m_lists.messages()[static_cast<std::size_t>(row)];
    // An id of zero or below becomes 0, the value Held uses for a text that is not kept in the
    // history.
    return {QString::fromStdString(held.text), held.cut(), held.id > 0 ? held.id : 0};
}

QVariant FilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const ScreenLists::File& row = m_lists.files()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameRole: return QString::fromStdString(row.name);
    case PathRole: return QString::fromStdString(row.info.path);
    case SizeRole: return localText(row.info.size);
    case SpeedRole: return localText(row.info.speed);
    case MaxSpeedRole: return localText(row.info.maxSpeed);
    case MissingRole: return row.missing;
    // The thumbnail source is derived from the stored path, not from the display name.
    case ThumbnailRole: return thumbnailSource(QString::fromStdString(row.info.path));
    default: return {};
    }
}

QHash<int, QByteArray> FilesModel::roleNames() const {
    return {{NameRole, "name"},         {PathRole, "path"},       {SizeRole, "size"},          {SpeedRole, "speed"},
            {MaxSpeedRole, "maxSpeed"}, {MissingRole, "missing"}, {ThumbnailRole, "thumbnail"}};
}

FilesModel::FilesModel(ScreenLists& lists, QObject* parent) : ScreenListModel(lists, RowChange::List::Files, parent) {
    // The watcher lives on the UI thread, so finished runs there, and land() can touch the lists
    // while no other batch runs.
    connect(&m_answers, &QFutureWatcher<std::vector<Look>>::finished, this, [this] { land(m_answers.result()); });
}

void FilesModel::after(const RowChange& change) {
    ScreenListModel::after(change);
    // Only rows that were inserted or stored again are queued for a look; removals and clears ask
    // for nothing. While land() writes answers through setMissing, the Changed notices that result
    // must not queue those rows again, or every answer would start another look without end.
    if (m_landing || (change.kind != RowChange::Kind::Inserted && change.kind != RowChange::Kind::Changed)) return;
    // change.last is inclusive; rows are queued by name, which is what land() later matches.
    for (std::size_t row = change.first; row <= change.last; ++row) m_toLook.insert(m_lists.files()[row].name);
    look();
}

void FilesModel::recheckMissing() {
    // A flag rather than a list of names, so look() gathers every row present when it actually
    // starts, including rows stored in between.
    m_lookAll = true;
    look();
}

void FilesModel::look() {
    // A running batch calls look() again from land(), which picks up whatever was queued in the
    // meantime.
    if (m_running) return;
    std::vector<Look> asked;
    for (const ScreenLists::File& file : m_lists.files()) {
        // The loop walks the current files, so queued names whose rows were removed are simply not
        // asked.
        if (m_lookAll || m_toLook.contains(file.name)) asked.push_back({file.name, file.info.path});
    }
    // The queue is emptied before the worker starts, so any name found in m_toLook during land()
    // was stored after this batch was gathered.
    m_lookAll = false;
    m_toLook.clear();
    if (asked.empty()) return;
    m_running = true;
    // The batch and a copy of m_look move into the task, so the worker touches neither the lists
    // nor the model, and setMissingLook only affects later batches.
    m_answers.setFuture(QtConcurrent::run([asked = std::move(asked), look = m_look]() mutable {
        for (Look& file : asked) file.missing = look(file.path);
        return std::move(asked);
    }));
}

void FilesModel::land(const std::vector<Look>& answers) {
    m_running = false;
    // m_landing makes changedRoles report only MissingRole and keeps after() from queuing these
    // same rows again.
    m_landing = true;
    // Example: file X is asked in batch 1 and stored again while that batch runs. X is then in
    // m_toLook, so batch 1's answer for X is dropped and the next batch asks about X again.
    for (const Look& file : answers) {
        // A row stored again since waits for its own look; a removed one is not found.
        if (!m_toLook.contains(file.name)) m_lists.setMissing(file.name, file.missing);
    }
    m_landing = false;
    // Starts the next batch if anything was queued or recheckMissing was called while this one
    // ran.
    look();
}

// A look changes only whether a file is missing; a file stored anew changes every role.
QList<int> FilesModel::changedRoles() const { return m_landing ? QList<int>{MissingRole} : QList<int>{}; }

int FilesModel::rowOf(const QString& name) const {
    const auto row = m_lists.fileRow(name.toStdString());
    // -1 when no file of that name is listed.
    return row ? static_cast<int>(*row) : -1;
}

QVariant TransfersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const TransferRow& row = m_lists.transfers()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case FileNameRole: return QString::fromStdString(row.fileName);
    case SenderRole: return QString::fromStdString(row.sender);
    case ProgressRole: return row.progress;
    // The raw progress stays numeric for bars, and the text form goes through formatPercent so it
    // carries the locale's separator.
    case ProgressTextRole: return formatPercent(row.progress);
    case SpeedRole: return localText(row.speed);
    case MaxSpeedRole: return localText(row.maxSpeed);
    case FailedRole: return row.stage == TransferRow::Stage::Failed;
    case SendingRole: return row.direction == TransferRow::Direction::Sending;
    default: return {};
    }
}

QHash<int, QByteArray> TransfersModel::roleNames() const {
    return {{FileNameRole, "fileName"}, {SenderRole, "sender"},
            {ProgressRole, "progress"}, {ProgressTextRole, "progressText"},
            {SpeedRole, "speed"},       {MaxSpeedRole, "maxSpeed"},
            {FailedRole, "failed"},     {SendingRole, "sending"}};
}

QVariant PairedPhonesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const PairedPhone& row = m_lists.pairedPhones()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KeyHashRole: return QString::fromStdString(row.keyHash);
    case NameRole: return QString::fromStdString(row.name);
    case LastSeenRole:
        // The reference time is taken each time a view asks, so "today" and "yesterday" are judged
        // at the moment the text is read, not when the row was stored.
        return lastSeenText(QString::fromStdString(row.lastAddress), row.lastSeenMs, QDateTime::currentDateTime());
    default: return {};
    }
}

QHash<int, QByteArray> PairedPhonesModel::roleNames() const {
    return {{KeyHashRole, "keyHash"}, {NameRole, "name"}, {LastSeenRole, "lastSeen"}};
}

QVariant AcceptedSendersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const AcceptedSender& row = m_lists.acceptedSenders()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case AddressRole: return QString::fromStdString(row.address);
    case AcceptedRole: return acceptedText(row.acceptedMs, QDateTime::currentDateTime());
    default: return {};
    }
}

QHash<int, QByteArray> AcceptedSendersModel::roleNames() const {
    return {{AddressRole, "address"}, {AcceptedRole, "accepted"}};
}

QString fetchesText(std::uint64_t fetches) {
    if (fetches == 0) return QCoreApplication::translate("pelnor::Lists", "Not fetched yet");
    if (fetches == 1) return QCoreApplication::translate("pelnor::Lists", "Fetched once");
    const int n = static_cast<int>(std::min<std::uint64_t>(fetches, INT_MAX));
    // Counts above INT_MAX are clamped because the plural count is an int. With %n each
    // translation picks its own plural form, e.g. 3 gives "Fetched 3 times".
    return QCoreApplication::translate("pelnor::Lists", "Fetched %n times", "", n);
}

QVariant SharedItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const SharedItem& row = m_lists.shared()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole: return QString::fromStdString(row.id);
    // The kind is a fixed, untranslated keyword: "text" or "file".
    case KindRole: return row.kind == SharedItem::Kind::Text ? QStringLiteral("text") : QStringLiteral("file");
    case NameRole: return QString::fromStdString(row.name);
    // The unsigned size is cast to the signed type formatFileSize takes, then localized.
    case SizeRole: return localText(formatFileSize(static_cast<std::int64_t>(row.size)));
    case FetchesRole: return fetchesText(row.fetches);
    case StateRole:
        // An available item has an empty state; an unavailable one tells apart an item that is
        // gone from one that changed since it was shared.
        if (!row.unavailable) return QString();
        return row.gone ? QCoreApplication::translate("pelnor::Lists", "No longer there")
                        : QCoreApplication::translate("pelnor::Lists", "Changed since shared");
    default: return {};
    }
}

QHash<int, QByteArray> SharedItemsModel::roleNames() const {
    return {{IdRole, "itemId"}, {KindRole, "kind"},       {NameRole, "name"},
            {SizeRole, "size"}, {FetchesRole, "fetches"}, {StateRole, "state"}};
}

}  // namespace pelnor
