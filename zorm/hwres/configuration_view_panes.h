// The panes of the configuration view: for the node chosen in the view's tree, which configured
// circuit uses each resource of that node, read from the view's copy of the hardware resource tree
// and named from its copies of the tables. Each pane is a child window of the view's tab control
// with read-only grids; Enter and Escape in a pane ask the view to close. User-interface thread
// only.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/resource_model.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ExCMSFlexGrid;
class QLabel;

// Posted to the view by a pane's Enter and Escape.
inline constexpr std::uint32_t WM_USER_PANE_OK = 0x406;
inline constexpr std::uint32_t WM_USER_PANE_CANCEL = 0x407;

// What the panes read: the view's copies of the resource tree and of the tables.
struct ConfigurationViewData {
    std::unique_ptr<ResourceModel> resources;
    std::unique_ptr<DbSysFeature> sysFeature;
    std::unique_ptr<DbRArray<DbConsole>> consoles;
    std::unique_ptr<DbRArray<DbLine>> lines;
    std::unique_ptr<DbRArray<DbChannel>> channels;
    std::unique_ptr<DbRArray<DbSpeaker>> speakers;
    std::unique_ptr<DbRArray<DbPA>> pas;
    std::unique_ptr<DbRArray<DbInput>> inputs;
    std::unique_ptr<DbRArray<DbOutput>> outputs;
    std::unique_ptr<DbEArray<DbReceiverCell>> receiverCells;
    std::unique_ptr<DbEArray<DbFireAmp>> fireAmps;
    // A fresh copy of the document's monitor speakers, taken when the console pane is filled.
    std::function<std::unique_ptr<DbRArray<DbSpeaker>>()> currentSpeakers;
};


class ConfigurationPane : public QWidget {
    Q_OBJECT

public:
    // `toView` takes WM_USER_PANE_OK or WM_USER_PANE_CANCEL.
    ConfigurationPane(const ConfigurationViewData& data, std::function<void(std::uint32_t)> toView,
                      QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A read-only grid of two columns under the title "Owner", with `rows` rows (the fixed one
    // included) at the place given.
    ExCMSFlexGrid* MakeGrid(int id, int rows, int x, int y, int width, int height);
    QLabel* MakeLabel(int id, const QString& text, int x, int y);
    // Empties the data rows and writes rows from row 1 on: the resource number and its user text.
    struct Entry {
        int number;
        std::string text;
    };
    static void Fill(ExCMSFlexGrid& grid, const std::vector<Entry>& entries);
    // The user's name of a resource of the kinds the grid translates ("Unknown" for others).
    std::string AudioPortUser(int kind, int console, int position, int port) const;
    std::string RadioCircuitUser(int kind, int console, int position, int circuit) const;
    std::string OptoUser(int kind, int console, int location, int position, int number) const;
    std::string RelayUser(int kind, int console, int location, int position, int number) const;

    const ConfigurationViewData& m_data;

private:
    std::function<void(std::uint32_t)> m_toView;
};

class DlgConfigurationViewSVIK : public ConfigurationPane {
    Q_OBJECT
public:
    DlgConfigurationViewSVIK(const ConfigurationViewData& data, std::function<void(std::uint32_t)> toView,
                             QWidget* parent = nullptr);
    void ShowVik(int console, int position);
    ExCMSFlexGrid* AudioPorts() const { return m_audio; }
    ExCMSFlexGrid* RadioCircuits() const { return m_radio; }

protected:
    // The ports and circuits of a single (false) or dual (true) VIK.
    void ShowVikOf(int console, int position, bool dual);
    ExCMSFlexGrid* m_audio = nullptr;
    ExCMSFlexGrid* m_radio = nullptr;
    QLabel* m_audioLabel = nullptr;
    QLabel* m_radioLabel = nullptr;
};

class DlgConfigurationViewDVIK : public DlgConfigurationViewSVIK {
    Q_OBJECT
public:
    DlgConfigurationViewDVIK(const ConfigurationViewData& data, std::function<void(std::uint32_t)> toView,
                             QWidget* parent = nullptr);
    void ShowVik(int console, int position);
};

class DlgConfigurationViewIOModule : public ConfigurationPane {
    Q_OBJECT
public:
    DlgConfigurationViewIOModule(const ConfigurationViewData& data, std::function<void(std::uint32_t)> toView,
                                 QWidget* parent = nullptr);
    void ShowIoModule(int console, int address);
    ExCMSFlexGrid* Optos() const { return m_optos; }
    ExCMSFlexGrid* Relays() const { return m_relays; }

private:
    ExCMSFlexGrid* m_optos = nullptr;
    ExCMSFlexGrid* m_relays = nullptr;
};

class DlgConfigurationViewConsole : public ConfigurationPane {
    Q_OBJECT
public:
    DlgConfigurationViewConsole(const ConfigurationViewData& data, std::function<void(std::uint32_t)> toView,
                                QWidget* parent = nullptr);
    void ShowConsole(int console);
    ExCMSFlexGrid* Optos() const { return m_optos; }
    ExCMSFlexGrid* Relays() const { return m_relays; }
    ExCMSFlexGrid* AudioPorts() const { return m_audio; }
    ExCMSFlexGrid* PhoneLines() const { return m_phone; }
    QLabel* PhoneLabel() const { return m_phoneLabel; }

private:
    ExCMSFlexGrid* m_optos = nullptr;
    ExCMSFlexGrid* m_relays = nullptr;
    ExCMSFlexGrid* m_audio = nullptr;
    ExCMSFlexGrid* m_phone = nullptr;
    QLabel* m_phoneLabel = nullptr;
};

class DlgConfigurationViewYEM : public ConfigurationPane {
    Q_OBJECT
public:
    DlgConfigurationViewYEM(const ConfigurationViewData& data, std::function<void(std::uint32_t)> toView,
                            QWidget* parent = nullptr);
    void ShowYem(int console);
    ExCMSFlexGrid* Optos() const { return m_optos; }
    ExCMSFlexGrid* Relays() const { return m_relays; }

private:
    ExCMSFlexGrid* m_optos = nullptr;
    ExCMSFlexGrid* m_relays = nullptr;
};

class DlgConfigurationViewEmpty : public ConfigurationPane {
    Q_OBJECT
public:
    using ConfigurationPane::ConfigurationPane;
};
