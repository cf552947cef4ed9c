import QtQuick
import Veltrano

// A PDF document of the configuration (or the licence agreement), one page
// per view: pages scroll vertically and snap, a page change animates for a
// second, each page zooms on its own. Hidden or before the file is known:
// an empty box. A file that cannot be read says so in the tile.
Item {
    id: root

    property string itemId
    readonly property PdfWidgetState pdfState: pdfState
    readonly property bool shown: pdfState.visible && String(pdfState.file) !== ""

    objectName: "pdfWidget"
    implicitHeight: shown ? sized.implicitHeight : 0
    visible: shown

    PdfWidgetState {
        id: pdfState

        itemId: root.itemId
    }

    // The page the tile sits on (a screen's column), or null.
    function enclosingFlickable() {
        for (let p = root.parent; p; p = p.parent)
            if (p.flicking !== undefined && p.contentY !== undefined) return p
        return null
    }

    SizedWidget {
        id: sized

        width: root.width
        height: implicitHeight
        size: "FIT_TO_SCREEN"

        Item {
            height: parent ? parent.height : 0

            ListView {
                id: pages

                objectName: "pdfPages"
                anchors.fill: parent
                clip: true
                model: pdfState.failed ? 0 : pdfState.pageCount
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: height
                highlight: Item {}
                highlightMoveDuration: 1000
                highlightMoveVelocity: -1
                boundsBehavior: Flickable.StopAtBounds
                onCurrentIndexChanged: if (count > 0) pdfState.pageShown(currentIndex + 1)

                delegate: PdfPage {
                    required property int index

                    pdfState: root.pdfState
                    width: pages.width
                    height: pages.height
                    file: pdfState.file
                    page: index
                }
            }

            // Which page of how many, on a dark chip over the page.
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                width: pageNumber.implicitWidth + 16
                height: pageNumber.implicitHeight + 8
                radius: height / 2
                color: "#99000000"
                visible: pages.count > 1

                Text {
                    id: pageNumber

                    objectName: "pdfPageNumber"
                    anchors.centerIn: parent
                    text: (pages.currentIndex + 1) + " / " + pages.count
                    color: "white"
                    font.pixelSize: Theme.fontSize(Theme.mFontSize)
                }
            }

            FailureText {
                anchors.centerIn: parent
                shown: pdfState.failed
            }

            // The page around the tile sees a finger's swipe before the pages do and would
            // scroll instead of turning them: it holds still while a finger is on the pages.
            // Over the pages, so it sees the touch before they take it.
            Item {
                anchors.fill: parent

                PointHandler {
                    acceptedDevices: PointerDevice.TouchScreen
                    onActiveChanged: {
                        const page = root.enclosingFlickable()
                        if (page) page.interactive = !active
                    }
                }
            }
        }
    }
}
