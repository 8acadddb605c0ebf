#pragma once
// The three lists of the screen. Each keeps its private rows and changes by
// one row at a time (insert, in-place replace, remove) or by a clear the
// user asked for; the views are never reset by an update.

#include "state_update.hpp"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace pelnor {

// The progress pill's text: one decimal, halves rounded up, then "%".
QString formatPercent(double percent);

// An ordered list of texts: the devices.
class TextListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    Q_INVOKABLE QString textAt(int row) const;
    void append(const QString& text);
    void removeFirst();
    void clear();

signals:
    void countChanged();

private:
    std::vector<QString> m_rows;
};

// The received texts, oldest first, at most `maxRows` (beyond that the oldest
// leaves). A row holds what it shows: a text up to textPreviewBytes whole, a
// longer one its start and "… (1.0 MB in all)"; the whole stays in the
// history under the row's id. Each row also says whether it looks like a
// link: the core's looksLikeLink, the one rule for the look (what a click
// may open is linkToOpen's to decide); a cut text never does.
class MessagesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, IsLinkRole };

    explicit MessagesModel(std::size_t maxRows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    // The text as the row shows it; empty for a row that is not there.
    Q_INVOKABLE QString textAt(int row) const;
    // `text` is the text, or its start when `bytes` (its whole length) is
    // larger; `id` its number in the history, 0 when it is not kept there.
    void append(std::string_view text, std::int64_t id, std::size_t bytes = 0);
    void clear();

    // What a row holds of its text, for copying it.
    struct Held {
        QString start;  // the whole text unless cut
        bool cut = false;
        std::int64_t id = 0;
    };
    Held heldAt(int row) const;

signals:
    void countChanged();

private:
    struct Row {
        QString start;
        std::int64_t id = 0;
        std::int64_t bytes = 0;  // the whole text's length, set when the row holds only its start
        bool isLink = false;
    };
    std::size_t m_maxRows;
    std::deque<Row> m_rows;
};

// The received files: an insertion-ordered map from file name to FileInfo.
class FilesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, SizeRole, SpeedRole, MaxSpeedRole, MissingRole, ThumbnailRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    // A new name is appended; a known one keeps its row and takes the new details.
    // Whether its file is missing is looked up now.
    void store(const QString& name, const FileInfo& info);
    // Looks again which files are gone from their paths (deleted or moved
    // outside the program); rows that changed are updated in place.
    Q_INVOKABLE void recheckMissing();
    // False when no entry has that name.
    bool remove(const QString& name);
    void clear();
    Q_INVOKABLE int rowOf(const QString& name) const;

signals:
    void countChanged();

private:
    struct Row {
        QString name;
        QString path;
        QString size;
        QString speed;
        QString maxSpeed;
        bool missing = false;  // no file at `path` when last looked
    };
    std::vector<Row> m_rows;
    QHash<QString, int> m_rowByName;  // kept in step with m_rows

    void reindexFrom(int row);
};

// The uploads of the transfer panel, one row each in order of their start;
// a row stays until the core says it goes (a moment after its end).
class TransfersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        SenderRole,
        ProgressRole,
        ProgressTextRole,
        SpeedRole,
        MaxSpeedRole,
        FailedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    // A new id is appended; a known one's row takes the new figures.
    void put(const TransferRow& row);
    void remove(std::uint64_t id);

signals:
    void countChanged();

private:
    std::vector<TransferRow> m_rows;
};

}  // namespace pelnor
