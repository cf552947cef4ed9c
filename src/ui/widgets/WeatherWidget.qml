import QtQuick
import Veltrano

// A weather summary: the current conditions, their picture and temperature,
// and beside them the forecast, scrolling sideways. A double tap or a long
// press sets the location (or says why not).
Item {
    id: root

    property string itemId
    readonly property WeatherWidgetState weatherState: weatherState

    objectName: "weatherWidget"
    implicitHeight: weatherState.visible ? content.implicitHeight + 2 * Theme.widgetPadding : 0
    visible: weatherState.visible

    WeatherWidgetState {
        id: weatherState

        itemId: root.itemId
    }

    Item {
        id: content

        x: Theme.widgetPadding
        y: Theme.widgetPadding
        width: root.width - 2 * Theme.widgetPadding
        implicitHeight: weatherState.waiting ? waitingLabel.implicitHeight : weather.implicitHeight

        Text {
            id: waitingLabel

            objectName: "weatherWaiting"
            visible: weatherState.waiting
            width: content.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: weatherState.waitingText
            color: Theme.textColor
            font.pixelSize: Theme.fontSize(Theme.mFontSize)
        }

        Column {
            id: weather

            visible: !weatherState.waiting
            width: content.width
            spacing: 4

            Text {
                objectName: "weatherCurrentText"
                width: weather.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: weatherState.currentText
                color: Theme.textColor
                font.pixelSize: Theme.fontSize(Theme.mFontSize)
                font.bold: true
            }

            Row {
                id: row

                width: weather.width
                spacing: 8

                Column {
                    id: current

                    y: row.height - height

                    SvgPicture {
                        objectName: "weatherCurrentPicture"
                        width: 80
                        height: 80
                        source: weatherState.currentPicture
                        tint: Theme.iconColor
                    }

                    Text {
                        objectName: "weatherCurrentTemperature"
                        width: 80
                        horizontalAlignment: Text.AlignHCenter
                        text: weatherState.currentTemperature
                        color: Theme.textColor
                        font.pixelSize: Theme.fontSize(Theme.lFontSize)
                    }
                }

                Flickable {
                    objectName: "weatherForecast"
                    y: row.height - height
                    width: row.width - current.width - row.spacing
                    height: forecastRow.height
                    contentWidth: forecastRow.width
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true

                    Row {
                        id: forecastRow

                        spacing: 8

                        Repeater {
                            model: weatherState.forecast

                            Column {
                                required property var modelData

                                objectName: "weatherForecastEntry"

                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.time
                                    color: Theme.textColor
                                    font.pixelSize: Theme.fontSize(Theme.sFontSize)
                                }

                                SvgPicture {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 50
                                    height: 50
                                    source: modelData.picture
                                    tint: Theme.iconColor
                                }

                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.temperature
                                    color: Theme.textColor
                                    font.pixelSize: Theme.fontSize(Theme.sFontSize)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A mouse area rather than a tap handler: inside the page's flickable the
    // handler never saw the second tap or the hold.
    MouseArea {
        anchors.fill: parent
        onDoubleClicked: weatherState.hold(root)
        onPressAndHold: weatherState.hold(root)
    }
}
