// Module-level state that lives beside the main window for the program's life.
#include "app/TForm1.h"
#include "gps/GgaTime.h"

int RadioModelId = 0;
bool IsTransmitting = false;
std::string CatRxBuffer;
int PollStep = 0;
int VfoPollCounter = 99; // the first FT-710 cycle of a run queries both VFOs
std::string GpsRxBuffer;
RmcDateAnchor RmcDate(kGpsBaseDay);
ReceiverDateNotice ReceiverDateSaid;
int SyncTickCount = 0;
int SyncCount = 0;
TMapsCoordinateRec GeocodeCoordinate;
TForm1* Form1 = nullptr;

TMapsCoordinateRec CreateCoordinate(double latitude, double longitude) {
    TMapsCoordinateRec rec;
    rec.Latitude = latitude;
    rec.Longitude = longitude;
    return rec;
}

void ResetModuleState() {
    RadioModelId = 0;
    IsTransmitting = false;
    CatRxBuffer.clear();
    PollStep = 0;
    VfoPollCounter = 99;
    GpsRxBuffer.clear();
    RmcDate.Forget();
    ReceiverDateSaid.Forget();
    SyncTickCount = 0;
    SyncCount = 0;
    GeocodeCoordinate = TMapsCoordinateRec();
}
