#include "shell/frame_driver.h"
float nitroGauge = 100.0f;
bool boostStarted;
bool flamesOn;
bool gaugeDraining;
Handle playerVehicle;
float vehicleSpeed;
void RunFrameDriver() {}
void DrainGaugeStep() {}
