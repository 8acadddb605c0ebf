#pragma once
// What the window shows of the service, on the UI thread: the flags and
// transfer figures as properties, the three lists, the uploads, the paired
// phones, the addresses always accepted and the shared items as models
// over one ScreenLists (the lists' rules are its). Changed only by apply()
// (the core's updates, through QtFrontend) and by the user's clears. What
// the window is asked to show once is ScreenRequests'.

#include "history/history_store.hpp"
#include "list_models.hpp"
#include "state_update.hpp"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace pelnor {

class ScreenState : public QObject, private ScreenLists::Watcher {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool isServerRunning READ isServerRunning NOTIFY isServerRunningChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isReceivingFile READ isReceivingFile NOTIFY isReceivingFileChanged)
    Q_PROPERTY(QString receivingFile READ receivingFile NOTIFY receivingFileChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(QString transferSpeed READ transferSpeed NOTIFY transferSpeedChanged)
    Q_PROPERTY(QString maxSpeed READ maxSpeed NOTIFY maxSpeedChanged)
    Q_PROPERTY(pelnor::TextListModel* devices READ devices CONSTANT)
    Q_PROPERTY(pelnor::MessagesModel* messages READ messages CONSTANT)
    Q_PROPERTY(pelnor::FilesModel* files READ files CONSTANT)
    Q_PROPERTY(pelnor::TransfersModel* transfers READ transfers CONSTANT)
    Q_PROPERTY(pelnor::PairedPhonesModel* pairedPhones READ pairedPhones CONSTANT)
    Q_PROPERTY(pelnor::SharedItemsModel* shared READ shared CONSTANT)
    Q_PROPERTY(pelnor::AcceptedSendersModel* acceptedSenders READ acceptedSenders CONSTANT)

public:
    explicit ScreenState(QObject* parent = nullptr);

    bool isServerRunning() const { return m_isServerRunning; }
    bool isConnected() const { return m_isConnected; }
    bool isReceivingFile() const { return m_isReceivingFile; }
    QString receivingFile() const { return m_receivingFile; }
    double progress() const { return m_progress; }
    QString progressText() const { return formatPercent(m_progress); }
    QString transferSpeed() const { return m_transferSpeed; }
    QString maxSpeed() const { return m_maxSpeed; }
    TextListModel* devices() { return &m_devices; }
    MessagesModel* messages() { return &m_messages; }
    FilesModel* files() { return &m_files; }
    TransfersModel* transfers() { return &m_transfers; }
    PairedPhonesModel* pairedPhones() { return &m_pairedPhones; }
    SharedItemsModel* shared() { return &m_shared; }
    AcceptedSendersModel* acceptedSenders() { return &m_acceptedSenders; }

    // Every field of the update at once.
    void apply(const StateUpdate& update);
    // The kept history, oldest first, listed as if it had just arrived (a
    // text's preview: a long one shows cut, as when it arrived).
    void restore(const History& history);

    // The lists alone, not the history: the window clears through
    // ScreenActions, which clears both.
    void clearMessages() { m_lists.clearMessages(); }
    void clearFiles() { m_lists.clearFiles(); }
    void removeFile(const QString& name) { m_lists.removeFile(name.toStdString()); }
    void forgetPhone(const QString& keyHash) { m_lists.forgetPhone(keyHash.toStdString()); }
    void forgetSender(const QString& address) { m_lists.forgetSender(address.toStdString()); }

signals:
    void isServerRunningChanged();
    void isConnectedChanged();
    void isReceivingFileChanged();
    void receivingFileChanged();
    void progressChanged();
    void transferSpeedChanged();
    void maxSpeedChanged();

private:
    // Hands each change of the lists to the model of its list.
    void before(const RowChange& change) override { model(change.list).before(change); }
    void after(const RowChange& change) override { model(change.list).after(change); }
    ScreenListModel& model(RowChange::List list);

    bool m_isServerRunning = false;
    bool m_isConnected = false;
    bool m_isReceivingFile = false;
    QString m_receivingFile;
    double m_progress = 0.0;
    QString m_transferSpeed;
    QString m_maxSpeed;
    // As many texts as the history keeps; the disk is the files model's worker's.
    ScreenLists m_lists{HistoryLimits{}.messages, this, FilesModel::presentUntilLooked};
    TextListModel m_devices{m_lists};
    MessagesModel m_messages{m_lists};
    FilesModel m_files{m_lists};
    TransfersModel m_transfers{m_lists};
    PairedPhonesModel m_pairedPhones{m_lists};
    SharedItemsModel m_shared{m_lists};
    AcceptedSendersModel m_acceptedSenders{m_lists};
};

}  // namespace pelnor
