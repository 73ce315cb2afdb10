// The "Post Process Dialog": its template and its handler.
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/editor/DialogControls.h"
#include "engine/editor/EditorDialog.h"
#include "engine/scene/PostProcess.h"

CEditorDialog* PostProcessDialog = nullptr;

namespace {

const SDialogControl kControls[] = {
    {DIALOG_CHECK_BOX, IDC_RENDER_TO_TEXTURE, "Render to Texture", 8, 6, 90, 10},
    {DIALOG_CHECK_BOX, IDC_BLOOM, "Bloom", 8, 18, 90, 10},
    {DIALOG_CHECK_BOX, IDC_DEPTH_OF_FIELD, "Depth of Field", 8, 30, 90, 10},
    {DIALOG_GROUP, 0, "Bloom", 4, 44, 142, 70},
    {DIALOG_LABEL, 0, "Color Multiplier", 8, 56, 58, 9},
    {DIALOG_TRACKBAR, IDC_BLOOM_COLOR_MULTIPLIER, nullptr, 68, 55, 74, 10},
    {DIALOG_LABEL, 0, "Color Threshold", 8, 70, 58, 9},
    {DIALOG_TRACKBAR, IDC_BLOOM_COLOR_THRESHOLD, nullptr, 68, 69, 74, 10},
    {DIALOG_LABEL, 0, "Texture Scale", 8, 84, 58, 9},
    {DIALOG_TRACKBAR, IDC_BLOOM_TEXTURE_SCALE, nullptr, 68, 83, 74, 10},
    {DIALOG_LABEL, 0, "Sample Scale", 8, 98, 58, 9},
    {DIALOG_TRACKBAR, IDC_BLOOM_SAMPLE_SCALE, nullptr, 68, 97, 74, 10},
};

// Ties a trackbar to the parameter it edits. The trackbar works in whole hundredths of the value,
// so a range of 10 to 500 lets the parameter run from 0.1 to 5.0.
struct SParameterTrackbar {
    uint16_t id;
    int32_t minimum, maximum;
    float* value;
};
// The texture scale stops at 100, which is 1.0, so the dialog cannot make bloom targets larger
// than the back buffer. The minimum of 10 keeps every parameter above zero.
const SParameterTrackbar kTrackbars[] = {
    {IDC_BLOOM_COLOR_MULTIPLIER, 10, 500, &CPostProcess::BloomColorMultiplier},
    {IDC_BLOOM_COLOR_THRESHOLD, 10, 100, &CPostProcess::BloomColorThreshold},
    {IDC_BLOOM_TEXTURE_SCALE, 10, 100, &CPostProcess::BloomTextureScale},
    {IDC_BLOOM_SAMPLE_SCALE, 10, 500, &CPostProcess::BloomSampleScale},
};

// "Bloom" and "Depth of Field" need render to texture; the trackbars need bloom.
void UpdatePostProcessDialog(CEditorDialog* d) {
    // Reads RenderFlags and not the check boxes, so the flags must be up to date before this is
    // called.
    d->EnableItem(IDC_BLOOM, (RenderFlags & RENDER_TO_TEXTURE) != 0);
    d->EnableItem(IDC_DEPTH_OF_FIELD, (RenderFlags & RENDER_TO_TEXTURE) != 0);
    for (const SParameterTrackbar& t : kTrackbars) d->EnableItem(t.id, (RenderFlags & RENDER_BLOOM) != 0);
}

// Reads all four trackbars whichever one moved. A parameter that was not a whole number of
// hundredths therefore takes its rounded value at the first box click or scroll: 0.704 was shown
// as 70 and becomes 0.7.
void ReadTrackbars(CEditorDialog* d) {
    for (const SParameterTrackbar& t : kTrackbars) *t.value = float(d->GetTrackbarPos(t.id)) / 100.0f;
}

// The release has to come first: restoring makes only what is missing, so targets still held would
// keep the size of the old texture scale.
void RemakeResources() {
    CPostProcess::ReleaseStaticDeviceObjects();
    CPostProcess::RestoreStaticDeviceObjects();
}

void InitDialog(CEditorDialog* d) {
    d->PlaceAtTopRight();
    d->SetChecked(IDC_RENDER_TO_TEXTURE, (RenderFlags & RENDER_TO_TEXTURE) != 0);
    d->SetChecked(IDC_BLOOM, (RenderFlags & RENDER_BLOOM) != 0);
    d->SetChecked(IDC_DEPTH_OF_FIELD, (RenderFlags & RENDER_DEPTH_OF_FIELD) != 0);
    for (const SParameterTrackbar& t : kTrackbars) {
        d->SetTrackbarRange(t.id, t.minimum, t.maximum);
        // Rounded: 0.7 x 100 is 69.99999 in floats, and the trackbar shows 70.
        d->SetTrackbarPos(t.id, int32_t(std::lround(*t.value * 100.0f)));
    }
    UpdatePostProcessDialog(d);
}

void BoxClicked(CEditorDialog* d, uint16_t id) {
    // The dependent boxes are cleared before the flags are put together. Unchecking this box with
    // all three set thus gives 0 and not 6, which would ask for bloom and depth of field without
    // their render target.
    if (id == IDC_RENDER_TO_TEXTURE && !d->IsChecked(IDC_RENDER_TO_TEXTURE)) {
        d->SetChecked(IDC_BLOOM, false);
        d->SetChecked(IDC_DEPTH_OF_FIELD, false);
    }
    // The flags are built from nothing but the three boxes, so no other bit survives a click.
    RenderFlags = (d->IsChecked(IDC_RENDER_TO_TEXTURE) ? RENDER_TO_TEXTURE : 0) |
                  (d->IsChecked(IDC_BLOOM) ? RENDER_BLOOM : 0) |
                  (d->IsChecked(IDC_DEPTH_OF_FIELD) ? RENDER_DEPTH_OF_FIELD : 0);
    UpdatePostProcessDialog(d);
    ReadTrackbars(d);
    RemakeResources();
}

}  // namespace

const SDialogTemplate PostProcessDialogTemplate = {131, "Post Process Dialog", 150, 118, kControls};

int PostProcessDialogProc(CEditorDialog* d, const SDialogNotification& n) {
    switch (n.message) {
        case DIALOG_INIT:
            InitDialog(d);
            return 1;
        case DIALOG_COMMAND:
            if (n.id != IDC_RENDER_TO_TEXTURE && n.id != IDC_BLOOM && n.id != IDC_DEPTH_OF_FIELD) return 0;
            BoxClicked(d, n.id);
            return 1;
        case DIALOG_HSCROLL:
            // The parameters follow the thumb while it is dragged, but the resources are remade
            // only on the thumb position code, which spares making new targets at each step of the
            // drag.
            ReadTrackbars(d);
            if (n.code == TRACKBAR_THUMB_POSITION) RemakeResources();
            return 0;
        default:
            return 0;
    }
}

void ShowPostProcessDialog() {
    CEditorDialog::Open(PostProcessDialogTemplate, PostProcessDialogProc, &PostProcessDialog);
}
