#pragma once
// The phones' file offers that wait for the user, on the UI thread. Each
// opens a dialog over its files as a checkable model and answers the core
// once: with the names the user accepted, or with none when the core
// withdraws it.

#include "frontend.hpp"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace pelnor {

// The files of one offer in offer order, a name offered twice listed twice:
// their name, size and type, and whether the user ticked them
// (Qt::CheckStateRole, as "checkState"). The tick is the name's: the rows
// of one name are ticked together, and the name is accepted once.
class OfferFilesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the offer queue")

public:
    enum Role { NameRole = Qt::UserRole + 1, SizeRole, TypeRole };

    explicit OfferFilesModel(std::vector<OfferedFile> files, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Qt::CheckStateRole only: setChecked.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Ticks or clears the name of `row` (nothing for a row that is not
    // there); every row of that name changes.
    Q_INVOKABLE void setChecked(int row, bool checked);
    Q_INVOKABLE void setAllChecked(bool checked);
    // The ticked names, each once, in the order they were first offered.
    Q_INVOKABLE QStringList checkedNames() const;

private:
    std::vector<OfferedFile> m_files;
    std::vector<std::size_t> m_nameOf;  // of each row: its name's place in m_names
    QStringList m_names;                // each once, in order of first appearance
    std::vector<char> m_checked;        // of each name
};

class OfferQueue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    explicit OfferQueue(QObject* parent = nullptr) : QObject(parent) {}

    // Opens a dialog for the offer (offered); `done` runs once, when that
    // dialog has been answered or the offer withdrawn.
    void offer(const FileOffer& offer, std::function<void(OfferResult)> done);
    // The dialog of offer `id` closed with these names accepted.
    Q_INVOKABLE void answer(int id, const QStringList& acceptedFiles);
    // The core withdrew its offer `coreId` (FileOffer::id): the dialog
    // closes (withdrawn) and the offer answers with no file accepted.
    void withdraw(std::uint64_t coreId);
    // The dialog of offer `id` has closed: its files go.
    Q_INVOKABLE void release(int id);
    // Offers not yet answered.
    int waiting() const { return static_cast<int>(m_waiting.size()); }

signals:
    // A dialog to open over `files`, which stay until release(id).
    void offered(int id, const QString& androidName, pelnor::OfferFilesModel* files);
    // The dialog of offer `id` is to close without an answer of its own.
    void withdrawn(int id);

private:
    struct Waiting {
        std::uint64_t coreId;
        std::function<void(OfferResult)> done;
    };
    // Answers offer `id` with `result`, unless it has answered.
    void finish(int id, OfferResult result);

    int m_nextId = 1;
    std::map<int, Waiting> m_waiting;              // until answered
    std::map<int, OfferFilesModel*> m_shownFiles;  // until released; children of the queue
};

}  // namespace pelnor
