/*
 * Holds the file offers that wait for the user and the checkable file lists their dialogs show.
 * offer() gives each offer a local id, keeps its callback in m_waiting and its files model in
 * m_shownFiles, then emits offered. Later, answer() or withdraw() run the callback through
 * finish(), which takes the entry out first, so each id answers at most once. Models are removed
 * separately by release(), so a dialog can still read its files after its offer has been answered.
 * In OfferFilesModel every row points to a distinct name, and the tick is stored per name, not per
 * row.
 */
#include "offer_queue.hpp"

#include <algorithm>
#include <unordered_map>

namespace pelnor {

OfferFilesModel::OfferFilesModel(std::vector<OfferedFile> files, QObject* parent)
    : QAbstractListModel(parent), m_files(std::move(files)) {
    std::unordered_map<std::string, std::size_t> places;
    for (const OfferedFile& file : m_files) {
        // Example: files a, b, a give m_names [a, b] and m_nameOf [0, 1, 0]. The size is read
        // before the insertion, so it is the next free place, and try_emplace keeps the first
        // place of a repeated name.
        const auto [place, added] = places.try_emplace(file.name, places.size());
        if (added) m_names << QString::fromStdString(file.name);
        m_nameOf.push_back(place->second);
    }
    // Every name starts unticked.
    m_checked.assign(static_cast<std::size_t>(m_names.size()), false);
}

int OfferFilesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

QVariant OfferFilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const OfferedFile& file = m_files[row];
    switch (role) {
    case NameRole: return QString::fromStdString(file.name);
    case SizeRole: return QString::fromStdString(file.size);
    case TypeRole: return QString::fromStdString(file.type);
    // The row reads its name's tick, so rows of one name always agree.
    case Qt::CheckStateRole: return m_checked[m_nameOf[row]] ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

bool OfferFilesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole) return false;
    // Any value other than Qt::Checked clears the tick.
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags OfferFilesModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

QHash<int, QByteArray> OfferFilesModel::roleNames() const {
    return {{NameRole, "name"}, {SizeRole, "size"}, {TypeRole, "type"}, {Qt::CheckStateRole, "checkState"}};
}

void OfferFilesModel::setChecked(int row, bool checked) {
    if (row < 0 || row >= rowCount()) return;
    const std::size_t name = m_nameOf[static_cast<std::size_t>(row)];
    // An unchanged tick emits nothing.
    if (bool(m_checked[name]) == checked) return;
    m_checked[name] = checked;
    // Each row of the name gets its own dataChanged, since those rows need not be next to each
    // other.
    for (std::size_t at = 0; at < m_nameOf.size(); ++at) {
        if (m_nameOf[at] == name) emit dataChanged(index(int(at)), index(int(at)), {Qt::CheckStateRole});
    }
}

void OfferFilesModel::setAllChecked(bool checked) {
    // With no files, all_of holds on the empty list, so the range index(0)..index(-1) is never
    // emitted.
    if (std::ranges::all_of(m_checked, [checked](char flag) { return bool(flag) == checked; })) return;
    std::ranges::fill(m_checked, checked);
    emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

QStringList OfferFilesModel::checkedNames() const {
    QStringList names;
    for (qsizetype name = 0; name < m_names.size(); ++name) {
        if (m_checked[static_cast<std::size_t>(name)]) names << m_names[name];
    }
    return names;
}

void OfferQueue::offer(const FileOffer& offer, std::function<void(OfferResult)> done) {
    // Local ids start at 1 and only grow, apart from the core's own FileOffer::id.
    const int id = m_nextId++;
    // The model is a child of the queue, so it lives until release() or until the queue itself is
    // destroyed.
    auto* files = new OfferFilesModel(offer.files, this);
    m_waiting.emplace(id, Waiting{offer.id, std::move(done)});
    m_shownFiles.emplace(id, files);
    emit offered(id, QString::fromStdString(offer.androidName), files);
}

void OfferQueue::answer(int id, const QStringList& acceptedFiles) {
    OfferResult result;
    for (const QString& name : acceptedFiles) result.acceptedFiles.push_back(name.toStdString());
    finish(id, std::move(result));
}

void OfferQueue::withdraw(std::uint64_t coreId) {
    const auto known =
        std::ranges::find_if(m_waiting, [coreId](const auto& entry) { return entry.second.coreId == coreId; });
    if (known == m_waiting.end()) return;
    const int id = known->first;
    // The dialog is told to close before the callback answers with an empty result.
    emit withdrawn(id);
    finish(id, {});
}

void OfferQueue::release(int id) {
    if (auto files = m_shownFiles.extract(id)) files.mapped()->deleteLater();  // after the dialog's last look
}

void OfferQueue::finish(int id, OfferResult result) {
    // Taking the entry out before calling done means a later answer or withdrawal for the same id
    // finds nothing.
    auto waiting = m_waiting.extract(id);
    if (waiting) waiting.mapped().done(std::move(result));
}

}  // namespace pelnor
