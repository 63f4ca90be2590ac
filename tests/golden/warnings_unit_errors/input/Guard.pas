unit Guard;

interface

{$IFNDEF MSWINDOWS}
  {$MESSAGE ERROR 'Guard is for Windows only'}
  This unit works on Windows only
{$ENDIF}

implementation

end.
