{* Includes three levels deep. }
unit Deep;

interface

{$I one.inc}

implementation

end.
