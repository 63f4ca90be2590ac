{* A unit for three platforms. }
unit Platform;

interface

{$IF Defined(MSWINDOWS)}
const
  {* The library on Windows. }
  LibName = 'plat.dll';
{$ELSEIF Defined(LINUX)}
const
  LibName = 'libplat.so';
{$ELSE}
  {$MESSAGE ERROR 'Unknown platform'}
{$IFEND}

implementation

end.
