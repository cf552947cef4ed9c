import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtWebEngine
import QtWebChannel
import Veltrano

// A web page with the screens' frame: back walks the page's history first.
Page {
    id: root

    property string url
    readonly property bool launcherLook: web.launcherLook
    readonly property color itemColor: launcherLook ? "white" : Theme.actionBarPassiveItemColor

    function close() {
        if (root.StackView.view)
            root.StackView.view.pop();
    }
    function back() {
        const view = viewLoader.item as WebEngineView;
        if (view && web.shouldGoBack(view.canGoBack, view.url))
            view.goBack();
        else
            close();
    }

    objectName: "webScreen"
    focus: true
    Material.theme: Theme.materialTheme
    background: Rectangle { color: Theme.backgroundColor }
    Keys.onBackPressed: (event) => { event.accepted = true; root.back(); }

    WebScreenState {
        id: web
        url: root.url
        onInject: (script) => {
            if (viewLoader.item)
                viewLoader.item.runJavaScript(script, (result) => web.logScriptResult(result));
        }
    }
    Component.onCompleted: web.init()

    WebChannel {
        id: channel
        Component.onCompleted: channel.registerObject("VeltranoCloseAndNotify", web.channel)
    }

    header: ToolBar {
        Material.elevation: Theme.elevation(4) // none under the software renderer
        objectName: "appBar"
        height: 56
        Material.background: Theme.actionBarPassiveColor
        Material.foreground: root.itemColor
        Material.theme: root.launcherLook || !Theme.light ? Material.Dark : Material.Light

        ToolButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            font.family: Icons.materialFamily
            font.pixelSize: 24
            text: Icons.text("arrow_back")
            onClicked: root.back()
        }
        ProgressBar {
            objectName: "loadingBar"
            visible: !web.ready || web.loading
            indeterminate: true
            anchors.left: backButton.right
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            Material.accent: root.launcherLook ? "white" : Theme.actionBarActiveColor
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                objectName: "closeButton"
                font.family: Icons.materialFamily
                font.pixelSize: 24
                text: Icons.text("close")
                onClicked: root.close()
            }
            ToolButton {
                objectName: "menuButton"
                font.family: Icons.materialFamily
                font.pixelSize: 24
                text: Icons.text("menu")
                onClicked: drawer.open()
            }
        }
    }

    Loader {
        id: viewLoader
        objectName: "webViewLoader"
        anchors.fill: parent
        active: web.ready
        sourceComponent: Component {
            WebEngineView {
                objectName: "webView"
                url: root.url
                webChannel: channel
                profile.httpUserAgent: web.userAgent
                settings.javascriptEnabled: true
                settings.playbackRequiresUserGesture: true
                onUrlChanged: web.pageUrl = url
                onLoadingChanged: (request) => {
                    if (request.status === WebEngineView.LoadStartedStatus)
                        web.pageStarted(request.url);
                    else if (request.status === WebEngineView.LoadSucceededStatus)
                        web.pageFinished(request.url);
                    else if (request.status === WebEngineView.LoadFailedStatus)
                        web.pageFailed(request.url, String(request.errorDomain), request.errorCode,
                                       "LoadFailed", request.errorString);
                    else if (request.status === WebEngineView.LoadStoppedStatus)
                        web.loading = false;
                }
            }
        }
    }

    SideDrawer {
        id: drawer

        parent: root.Overlay.overlay
        portrait: root.height >= root.width
        drawerType: root.launcherLook ? VeltranoDrawerState.LAUNCHER : VeltranoDrawerState.MAIN
    }
}
