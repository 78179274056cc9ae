THREED.VBX
Title="None"
