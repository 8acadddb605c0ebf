#include "list_models.hpp"

#include "history/history_store.hpp"
#include "messages/uri_reference.hpp"
#include "text/percent_text.hpp"
#include "text/utf8_start.hpp"
#include "texts.hpp"
#include "thumbnails.hpp"
#include "upload/format_file_size.hpp"

#include <QFileInfo>

#include <algorithm>

namespace pelnor {

QString formatPercent(double percent) { return QString::fromStdString(percentText(percent)); }

int TextListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || role != TextRole) return {};
    return m_rows[static_cast<size_t>(index.row())];
}

QHash<int, QByteArray> TextListModel::roleNames() const { return {{TextRole, "text"}}; }

QString TextListModel::textAt(int row) const {
    return row >= 0 && row < count() ? m_rows[static_cast<size_t>(row)] : QString();
}

void TextListModel::append(const QString& text) {
    beginInsertRows({}, count(), count());
    m_rows.push_back(text);
    endInsertRows();
    emit countChanged();
}

void TextListModel::removeFirst() {
    if (m_rows.empty()) return;
    beginRemoveRows({}, 0, 0);
    m_rows.erase(m_rows.begin());
    endRemoveRows();
    emit countChanged();
}

void TextListModel::clear() {
    if (m_rows.empty()) return;
    beginRemoveRows({}, 0, count() - 1);
    m_rows.clear();
    endRemoveRows();
    emit countChanged();
}

MessagesModel::MessagesModel(std::size_t maxRows, QObject* parent) : QAbstractListModel(parent), m_maxRows(maxRows) {}

int MessagesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant MessagesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case TextRole: return textAt(index.row());
    case IsLinkRole: return row.isLink;
    default: return {};
    }
}

QHash<int, QByteArray> MessagesModel::roleNames() const { return {{TextRole, "text"}, {IsLinkRole, "isLink"}}; }

QString MessagesModel::textAt(int row) const {
    if (row < 0 || row >= count()) return {};
    const Row& held = m_rows[static_cast<size_t>(row)];
    if (!held.bytes) return held.start;
    const std::string length =
        std::string(texts::cutTextBefore) + formatFileSize(held.bytes) + std::string(texts::cutTextAfter);
    return held.start + QString::fromUtf8(length.data(), static_cast<qsizetype>(length.size()));
}

void MessagesModel::append(std::string_view text, std::int64_t id, std::size_t bytes) {
    const std::string_view start = utf8Start(text, textPreviewBytes);
    const std::size_t whole = std::max(bytes, text.size());
    Row row{QString::fromUtf8(start.data(), static_cast<qsizetype>(start.size())), id, 0, false};
    if (whole > start.size()) row.bytes = static_cast<std::int64_t>(whole);
    else row.isLink = looksLikeLink(text);
    if (m_rows.size() >= m_maxRows) {
        beginRemoveRows({}, 0, 0);
        m_rows.pop_front();
        endRemoveRows();
    }
    beginInsertRows({}, count(), count());
    m_rows.push_back(std::move(row));
    endInsertRows();
    emit countChanged();
}

void MessagesModel::clear() {
    if (m_rows.empty()) return;
    beginRemoveRows({}, 0, count() - 1);
    m_rows.clear();
    endRemoveRows();
    emit countChanged();
}

MessagesModel::Held MessagesModel::heldAt(int row) const {
    if (row < 0 || row >= count()) return {};
    const Row& held = m_rows[static_cast<size_t>(row)];
    return {held.start, held.bytes != 0, held.id};
}

int FilesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant FilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case NameRole: return row.name;
    case PathRole: return row.path;
    case SizeRole: return row.size;
    case SpeedRole: return row.speed;
    case MaxSpeedRole: return row.maxSpeed;
    case MissingRole: return row.missing;
    case ThumbnailRole: return thumbnailSource(row.path);
    default: return {};
    }
}

QHash<int, QByteArray> FilesModel::roleNames() const {
    return {{NameRole, "name"},         {PathRole, "path"},       {SizeRole, "size"},          {SpeedRole, "speed"},
            {MaxSpeedRole, "maxSpeed"}, {MissingRole, "missing"}, {ThumbnailRole, "thumbnail"}};
}

namespace {

bool fileMissing(const QString& path) { return !QFileInfo::exists(path); }

}  // namespace

void FilesModel::store(const QString& name, const FileInfo& info) {
    const QString path = QString::fromStdString(info.path);
    Row row{name,
            path,
            QString::fromStdString(info.size),
            QString::fromStdString(info.speed),
            QString::fromStdString(info.maxSpeed),
            fileMissing(path)};
    if (auto known = m_rowByName.constFind(name); known != m_rowByName.constEnd()) {
        const int at = *known;
        m_rows[static_cast<size_t>(at)] = std::move(row);
        emit dataChanged(index(at), index(at));
        return;
    }
    beginInsertRows({}, count(), count());
    m_rowByName.insert(name, count());
    m_rows.push_back(std::move(row));
    endInsertRows();
    emit countChanged();
}

bool FilesModel::remove(const QString& name) {
    const int at = rowOf(name);
    if (at < 0) return false;
    beginRemoveRows({}, at, at);
    m_rows.erase(m_rows.begin() + at);
    m_rowByName.remove(name);
    reindexFrom(at);
    endRemoveRows();
    emit countChanged();
    return true;
}

void FilesModel::clear() {
    if (m_rows.empty()) return;
    beginRemoveRows({}, 0, count() - 1);
    m_rows.clear();
    m_rowByName.clear();
    endRemoveRows();
    emit countChanged();
}

void FilesModel::recheckMissing() {
    for (int at = 0; at < count(); ++at) {
        Row& row = m_rows[static_cast<size_t>(at)];
        const bool missing = fileMissing(row.path);
        if (missing == row.missing) continue;
        row.missing = missing;
        emit dataChanged(index(at), index(at), {MissingRole});
    }
}

int FilesModel::rowOf(const QString& name) const { return m_rowByName.value(name, -1); }

void FilesModel::reindexFrom(int row) {
    for (int i = row; i < count(); ++i) m_rowByName[m_rows[static_cast<size_t>(i)].name] = i;
}

int TransfersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TransfersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const TransferRow& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case FileNameRole: return QString::fromStdString(row.fileName);
    case SenderRole: return QString::fromStdString(row.sender);
    case ProgressRole: return row.progress;
    case ProgressTextRole: return formatPercent(row.progress);
    case SpeedRole: return QString::fromStdString(row.speed);
    case MaxSpeedRole: return QString::fromStdString(row.maxSpeed);
    case FailedRole: return row.stage == TransferRow::Stage::Failed;
    default: return {};
    }
}

QHash<int, QByteArray> TransfersModel::roleNames() const {
    return {{FileNameRole, "fileName"}, {SenderRole, "sender"},
            {ProgressRole, "progress"}, {ProgressTextRole, "progressText"},
            {SpeedRole, "speed"},       {MaxSpeedRole, "maxSpeed"},
            {FailedRole, "failed"}};
}

void TransfersModel::put(const TransferRow& row) {
    const auto found = std::ranges::find(m_rows, row.id, &TransferRow::id);
    if (found != m_rows.end()) {
        *found = row;
        const QModelIndex changed = index(static_cast<int>(found - m_rows.begin()));
        emit dataChanged(changed, changed);
        return;
    }
    beginInsertRows({}, count(), count());
    m_rows.push_back(row);
    endInsertRows();
    emit countChanged();
}

void TransfersModel::remove(std::uint64_t id) {
    const auto found = std::ranges::find(m_rows, id, &TransferRow::id);
    if (found == m_rows.end()) return;
    const int at = static_cast<int>(found - m_rows.begin());
    beginRemoveRows({}, at, at);
    m_rows.erase(found);
    endRemoveRows();
    emit countChanged();
}

}  // namespace pelnor
