#include "list_models.hpp"

#include "messages/uri_reference.hpp"
#include "sharing/shared_items.hpp"
#include "text/percent_text.hpp"
#include "texts.hpp"
#include "thumbnails.hpp"
#include "upload/format_file_size.hpp"

#include <QtConcurrent/QtConcurrentRun>

namespace pelnor {

QString formatPercent(double percent) { return QString::fromStdString(percentText(percent)); }

namespace {

// "today 14:02", "yesterday 14:02", "3 Mar 14:02", "3 Mar 2024".
QString whenText(std::int64_t ms, const QDateTime& now) {
    const QDateTime seen = QDateTime::fromMSecsSinceEpoch(ms);
    const qint64 daysAgo = seen.date().daysTo(now.date());
    const QString time = seen.toString("HH:mm");
    if (daysAgo == 0) return "today " + time;
    if (daysAgo == 1) return "yesterday " + time;
    if (seen.date().year() == now.date().year()) return seen.toString("d MMM ") + time;
    return seen.toString("d MMM yyyy");
}

}  // namespace

QString lastSeenText(const QString& address, std::int64_t seenMs, const QDateTime& now) {
    return "Last seen " + address + ", " + whenText(seenMs, now);
}

QString acceptedText(std::int64_t acceptedMs, const QDateTime& now) { return "Accepted " + whenText(acceptedMs, now); }

ScreenListModel::ScreenListModel(ScreenLists& lists, RowChange::List list, QObject* parent)
    : QAbstractListModel(parent), m_lists(lists), m_list(list) {}

int ScreenListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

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
    case RowChange::Kind::Changed:
        emit dataChanged(index(static_cast<int>(change.first)), index(static_cast<int>(change.last)), changedRoles());
        return;
    }
    emit countChanged();
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || role != TextRole) return {};
    return textAt(index.row());
}

QHash<int, QByteArray> TextListModel::roleNames() const { return {{TextRole, "text"}}; }

QString TextListModel::textAt(int row) const {
    return row >= 0 && row < count() ? QString::fromStdString(m_lists.devices()[static_cast<std::size_t>(row)])
                                     : QString();
}

QVariant MessagesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const ScreenLists::Message& row = m_lists.messages()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TextRole: return textAt(index.row());
    case IsLinkRole: return !row.cut() && looksLikeLink(row.text);
    default: return {};
    }
}

QHash<int, QByteArray> MessagesModel::roleNames() const { return {{TextRole, "text"}, {IsLinkRole, "isLink"}}; }

QString MessagesModel::textAt(int row) const {
    if (row < 0 || row >= count()) return {};
    const ScreenLists::Message& held = m_lists.messages()[static_cast<std::size_t>(row)];
    if (!held.cut()) return QString::fromStdString(held.text);
    return QString::fromStdString(held.text + std::string(texts::cutTextBefore) + formatFileSize(held.bytes) +
                                  std::string(texts::cutTextAfter));
}

MessagesModel::Held MessagesModel::heldAt(int row) const {
    if (row < 0 || row >= count()) return {};
    const ScreenLists::Message& held = m_lists.messages()[static_cast<std::size_t>(row)];
    return {QString::fromStdString(held.text), held.cut(), held.id > 0 ? held.id : 0};
}

QVariant FilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const ScreenLists::File& row = m_lists.files()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameRole: return QString::fromStdString(row.name);
    case PathRole: return QString::fromStdString(row.info.path);
    case SizeRole: return QString::fromStdString(row.info.size);
    case SpeedRole: return QString::fromStdString(row.info.speed);
    case MaxSpeedRole: return QString::fromStdString(row.info.maxSpeed);
    case MissingRole: return row.missing;
    case ThumbnailRole: return thumbnailSource(QString::fromStdString(row.info.path));
    default: return {};
    }
}

QHash<int, QByteArray> FilesModel::roleNames() const {
    return {{NameRole, "name"},         {PathRole, "path"},       {SizeRole, "size"},          {SpeedRole, "speed"},
            {MaxSpeedRole, "maxSpeed"}, {MissingRole, "missing"}, {ThumbnailRole, "thumbnail"}};
}

FilesModel::FilesModel(ScreenLists& lists, QObject* parent) : ScreenListModel(lists, RowChange::List::Files, parent) {
    connect(&m_answers, &QFutureWatcher<std::vector<Look>>::finished, this, [this] { land(m_answers.result()); });
}

void FilesModel::after(const RowChange& change) {
    ScreenListModel::after(change);
    if (m_landing || (change.kind != RowChange::Kind::Inserted && change.kind != RowChange::Kind::Changed)) return;
    for (std::size_t row = change.first; row <= change.last; ++row) m_toLook.insert(m_lists.files()[row].name);
    look();
}

void FilesModel::recheckMissing() {
    m_lookAll = true;
    look();
}

void FilesModel::look() {
    if (m_running) return;
    std::vector<Look> asked;
    for (const ScreenLists::File& file : m_lists.files()) {
        if (m_lookAll || m_toLook.contains(file.name)) asked.push_back({file.name, file.info.path});
    }
    m_lookAll = false;
    m_toLook.clear();
    if (asked.empty()) return;
    m_running = true;
    m_answers.setFuture(QtConcurrent::run([asked = std::move(asked), look = m_look]() mutable {
        for (Look& file : asked) file.missing = look(file.path);
        return std::move(asked);
    }));
}

void FilesModel::land(const std::vector<Look>& answers) {
    m_running = false;
    m_landing = true;
    for (const Look& file : answers) {
        // A row stored again since waits for its own look; a removed one is not found.
        if (!m_toLook.contains(file.name)) m_lists.setMissing(file.name, file.missing);
    }
    m_landing = false;
    look();
}

// A look changes only whether a file is missing; a file stored anew changes every role.
QList<int> FilesModel::changedRoles() const { return m_landing ? QList<int>{MissingRole} : QList<int>{}; }

int FilesModel::rowOf(const QString& name) const {
    const auto row = m_lists.fileRow(name.toStdString());
    return row ? static_cast<int>(*row) : -1;
}

QVariant TransfersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const TransferRow& row = m_lists.transfers()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case FileNameRole: return QString::fromStdString(row.fileName);
    case SenderRole: return QString::fromStdString(row.sender);
    case ProgressRole: return row.progress;
    case ProgressTextRole: return formatPercent(row.progress);
    case SpeedRole: return QString::fromStdString(row.speed);
    case MaxSpeedRole: return QString::fromStdString(row.maxSpeed);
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
    if (fetches == 0) return "Not fetched yet";
    if (fetches == 1) return "Fetched once";
    return "Fetched " + QString::number(fetches) + " times";
}

QVariant SharedItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const SharedItem& row = m_lists.shared()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole: return QString::fromStdString(row.id);
    case KindRole: return row.kind == SharedItem::Kind::Text ? QStringLiteral("text") : QStringLiteral("file");
    case NameRole: return QString::fromStdString(row.name);
    case SizeRole: return QString::fromStdString(formatFileSize(static_cast<std::int64_t>(row.size)));
    case FetchesRole: return fetchesText(row.fetches);
    case StateRole: {
        const std::string_view state = sharedStateText(row);
        return QString::fromUtf8(state.data(), static_cast<qsizetype>(state.size()));
    }
    default: return {};
    }
}

QHash<int, QByteArray> SharedItemsModel::roleNames() const {
    return {{IdRole, "itemId"}, {KindRole, "kind"},       {NameRole, "name"},
            {SizeRole, "size"}, {FetchesRole, "fetches"}, {StateRole, "state"}};
}

}  // namespace pelnor
