{* A unit for Windows. }
unit WinOnly;

interface

{$IFNDEF MSWINDOWS}
  This unit works on Windows only
{$ENDIF}

type
{$IFDEF CPUX64}
  {* A handle as wide as a pointer. }
  THandle = UInt64;
{$ELSE}
  THandle = Cardinal;
{$ENDIF}

implementation

end.
