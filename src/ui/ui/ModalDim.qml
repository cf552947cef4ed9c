import QtQuick

// The shade behind a modal dialog: the style's own is a light wash that makes
// a dark house look faded, so every modal dialog darkens what lies behind it.
//     Dialog { modal: true; Overlay.modal: ModalDim {} }
Rectangle {
    color: "#8a000000"
}
