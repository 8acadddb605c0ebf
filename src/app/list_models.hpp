#pragma once
// The lists of the screen as Qt models. The rows and their rules live in
// the core's ScreenLists (one per window, on the UI thread); each model
// follows one of its lists row by row (insert, in-place change, remove, or
// a clear the user asked for; the views are never reset by an update) and
// only turns rows into roles.

#include "screen_lists.hpp"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace pelnor {

// The progress pill's text: one decimal, halves rounded up, then "%".
QString formatPercent(double percent);

// Where and when a paired phone was last seen, kept short: "Last seen
// 10.0.0.7, today 14:02" (then "yesterday 14:02", "3 Mar 14:02", "3 Mar
// 2024"), in local time, as of `now`.
QString lastSeenText(const QString& address, std::int64_t seenMs, const QDateTime& now);
// When an address was always accepted, in the same short way: "Accepted
// today 14:02".
QString acceptedText(std::int64_t acceptedMs, const QDateTime& now);

// One list of ScreenLists as a model. The models below name it with its
// namespace: the QML type registrar finds a base class by its full name only.
class ScreenListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int count() const { return static_cast<int>(m_lists.rows(m_list)); }

    // A change of its list, told by the lists' watcher: before() while the
    // rows are as they were, after() once they are changed.
    void before(const RowChange& change);
    virtual void after(const RowChange& change);

signals:
    void countChanged();

protected:
    ScreenListModel(ScreenLists& lists, RowChange::List list, QObject* parent);
    // The roles a row changed in place may have changed; empty: all.
    virtual QList<int> changedRoles() const { return {}; }

    ScreenLists& m_lists;

private:
    RowChange::List m_list;
};

// The devices, as texts.
class TextListModel : public pelnor::ScreenListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    enum Role { TextRole = Qt::UserRole + 1 };

    explicit TextListModel(ScreenLists& lists, QObject* parent = nullptr)
        : ScreenListModel(lists, RowChange::List::Devices, parent) {}

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString textAt(int row) const;
};

// The received texts, oldest first. A row shows what its text holds: the
// whole, or the start of a cut one and "… (1.0 MB in all)"; the whole stays
// in the history under the row's id. Each row also says whether it looks
// like a link: the core's looksLikeLink, the one rule for the look (what a
// click may open is linkToOpen's to decide); a cut text never does.
class MessagesModel : public pelnor::ScreenListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    enum Role { TextRole = Qt::UserRole + 1, IsLinkRole };

    explicit MessagesModel(ScreenLists& lists, QObject* parent = nullptr)
        : ScreenListModel(lists, RowChange::List::Messages, parent) {}

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The text as the row shows it; empty for a row that is not there.
    Q_INVOKABLE QString textAt(int row) const;

    // What a row holds of its text, for copying it.
    struct Held {
        QString start;  // the whole text unless cut
        bool cut = false;
        std::int64_t id = 0;  // in the history; 0 when it is not kept there
    };
    Held heldAt(int row) const;
};

// The received files, by name in order of their first arrival.
//
// Whether a file is missing is looked up on a worker thread, never on the
// UI thread: a slow or hung network mount must not freeze the window. A
// stored row counts as present until its look answers; the answers land as
// `missing` changed in place. One look runs at a time and what is asked
// meanwhile waits for it, so answers land in the order they were looked up.
// An answer lands only on the row it was asked for: a row removed, or
// stored again since (whose own look follows), keeps what it shows.
class FilesModel : public pelnor::ScreenListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, SizeRole, SpeedRole, MaxSpeedRole, MissingRole, ThumbnailRole };

    explicit FilesModel(ScreenLists& lists, QObject* parent = nullptr);

    // The look the window's lists are made with: none on the UI thread (the
    // row counts as present until the worker's answer lands).
    static bool presentUntilLooked(const std::string&) { return false; }
    // The look the worker runs from the next look on; the disk's by default.
    void setMissingLook(ScreenLists::MissingLook look) { m_look = std::move(look); }
    // Whether a look is running or waiting to.
    bool looking() const { return m_running || m_lookAll || !m_toLook.empty(); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Also asks a look at each row stored.
    void after(const RowChange& change) override;

    // Looks again which files are gone from their paths (deleted or moved
    // outside the program), on the worker.
    Q_INVOKABLE void recheckMissing();
    Q_INVOKABLE int rowOf(const QString& name) const;

private:
    struct Look {
        std::string name;
        std::string path;
        bool missing = false;
    };

    QList<int> changedRoles() const override;
    // Starts the look asked for, unless one runs.
    void look();
    void land(const std::vector<Look>& answers);

    ScreenLists::MissingLook m_look = ScreenLists::missingOnDisk;
    bool m_lookAll = false;                    // every row is to be looked at
    std::unordered_set<std::string> m_toLook;  // the rows stored since the running look began, by name
    bool m_running = false;
    QFutureWatcher<std::vector<Look>> m_answers;
    bool m_landing = false;
};

// The uploads of the transfer panel, one row each in order of their start;
// a row stays until the core says it goes (a moment after its end).
class TransfersModel : public pelnor::ScreenListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        SenderRole,
        ProgressRole,
        ProgressTextRole,
        SpeedRole,
        MaxSpeedRole,
        FailedRole,
        SendingRole,
    };

    explicit TransfersModel(ScreenLists& lists, QObject* parent = nullptr)
        : ScreenListModel(lists, RowChange::List::Transfers, parent) {}

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The paired phones, the first paired first; a phone seen again changes its
// row in place.
class PairedPhonesModel : public pelnor::ScreenListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    enum Role { KeyHashRole = Qt::UserRole + 1, NameRole, LastSeenRole };

    explicit PairedPhonesModel(ScreenLists& lists, QObject* parent = nullptr)
        : ScreenListModel(lists, RowChange::List::PairedPhones, parent) {}

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The addresses always accepted, the first accepted first.
class AcceptedSendersModel : public pelnor::ScreenListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    enum Role { AddressRole = Qt::UserRole + 1, AcceptedRole };

    explicit AcceptedSendersModel(ScreenLists& lists, QObject* parent = nullptr)
        : ScreenListModel(lists, RowChange::List::AcceptedSenders, parent) {}

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// What is shared with the paired phones, the first shared first; an item
// fetched or looked at again changes its row in place. A row says what it
// is ("file" or "text"), its name, its size, how often it was fetched and,
// for a file no longer served, why.
class SharedItemsModel : public pelnor::ScreenListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    enum Role { IdRole = Qt::UserRole + 1, KindRole, NameRole, SizeRole, FetchesRole, StateRole };

    explicit SharedItemsModel(ScreenLists& lists, QObject* parent = nullptr)
        : ScreenListModel(lists, RowChange::List::Shared, parent) {}

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// "Not fetched yet", "Fetched once", "Fetched 3 times".
QString fetchesText(std::uint64_t fetches);

}  // namespace pelnor
