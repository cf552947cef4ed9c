import QtQuick
import Veltrano

// One page of the main screen: a navigator of its own whose first route shows
// the page's group (or its scheduler); groups entered on the page stay on it.
Item {
    id: root

    property Screen page

    objectName: "fixedScreen_" + (page ? page.key : "")

    FixedScreenState {
        id: fixedState
        screen: root.page
    }

    PageStack {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
    }

    Component.onCompleted: {
        if (!page)
            return;
        page.navigator.view = stack;
        fixedState.start();
    }
}
